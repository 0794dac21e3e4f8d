#include "views/sideRail/SideRail.h"

#include "views/sideRail/BottomButtonList.h"
#include "views/sideRail/FilePickers.h"
#include "views/sideRail/SideRailButtonList.h"

#include <QVBoxLayout>

namespace quillbay {

SideRail::SideRail(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SideRail"));
    setFixedWidth(railWidth);

    m_buttons = new SideRailButtonList(this);
    m_bottom = new BottomButtonList(this);
    auto *column = new QVBoxLayout(this);
    // The workspace buttons keep the left padding inside themselves, so their active bar can
    // reach the window's edge; the bottom list gets it here.
    column->setContentsMargins(0, 0, 0, padding);
    column->setSpacing(padding);
    column->addWidget(m_buttons, 1);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(padding, 0, 0, 0);
    bottom->addWidget(m_bottom, 0, Qt::AlignLeft);
    column->addLayout(bottom);
}

void SideRail::setFilePickers(std::shared_ptr<FilePickers> pickers)
{
    m_buttons->setFilePickers(std::move(pickers));
}

} // namespace quillbay
