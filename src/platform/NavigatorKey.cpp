#include "platform/NavigatorKey.h"

namespace quillbay {

void NavigatorKey::setPresenter(QObject *owner, Presenter presenter)
{
    m_owner = owner;
    m_presenter = std::move(presenter);
}

bool NavigatorKey::hasPresenter() const
{
    return m_owner && m_presenter;
}

bool NavigatorKey::showMessage(const QString &message, bool isError) const
{
    if (!hasPresenter()) {
        return false;
    }
    m_presenter(message, isError);
    return true;
}

NavigatorKey &navigatorKey()
{
    static NavigatorKey key;
    return key;
}

} // namespace quillbay
