#include "views/sideRail/SideRail.h"

namespace quillbay {

SideRail::SideRail(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SideRail"));
    setFixedWidth(railWidth);
}

} // namespace quillbay
