#pragma once

#include <QPointer>
#include <QString>

#include <functional>

namespace quillbay {

/**
 * How services reach the window without holding a widget: the main window installs itself as
 * the presenter of transient messages while it is shown. Before that (or after it is gone)
 * there is no presenter and callers fall back to the console.
 */
class NavigatorKey
{
public:
    using Presenter = std::function<void(const QString &message, bool isError)>;

    /** `owner` bounds the presenter's life: once it is destroyed, the key is empty again. */
    void setPresenter(QObject *owner, Presenter presenter);
    bool hasPresenter() const;

    /** Shows the message through the window; false when the window cannot be reached. */
    bool showMessage(const QString &message, bool isError) const;

private:
    QPointer<QObject> m_owner;
    Presenter m_presenter;
};

/** The process-wide key of the window's root. */
NavigatorKey &navigatorKey();

} // namespace quillbay
