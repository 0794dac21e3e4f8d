#include "views/settings/account/AccountSettings.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/Tasks.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/ThemeService.h"
#include "services/formatting/FormatterProcess.h"
#include "services/sync/AuthService.h"
#include "services/sync/FileSyncService.h"
#include "theme/AppTheme.h"
#include "views/settings/SettingsText.h"
#include "views/settings/account/AccountWorkspaceTable.h"
#include "views/settings/account/BusySpinner.h"
#include "views/settings/account/PingCommand.h"
#include "views/settings/theme/OutlinedField.h"
#include "views/settings/theme/ThemePageLook.h"
#include "widgets/common/IconGlyph.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillbay {

namespace {
constexpr int kGlyphSize = 20;
constexpr int kSpinnerSize = 16;
constexpr int kRowSpacing = 12;
// ping sends one probe a second; this leaves room for a host that never answers.
constexpr int kPingLimitMs = 60000;
constexpr QRgb kLogoutRed = 0xFFF44336;

bool isCancelled()
{
    return errorKind(std::current_exception()) == ErrorKind::Cancelled;
}

/** The colour one step towards the other: the hover state of a filled button. */
QColor towards(const QColor &from, const QColor &to, double amount)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * amount,
        from.greenF() + (to.greenF() - from.greenF()) * amount, from.blueF() + (to.blueF() - from.blueF()) * amount);
}

QString filledButtonSheet(const QString &name, const QColor &fill, const QColor &ink)
{
    // A running button keeps its fill: its text and spinner say that it waits.
    return QStringLiteral("QPushButton#%1 { background-color: %2; color: %3; }"
                          "QPushButton#%1:hover { background-color: %4; }"
                          "QPushButton#%1:pressed { background-color: %5; }"
                          "QPushButton#%1:disabled { background-color: %2; color: %3; }")
        .arg(name, cssColor(fill), cssColor(ink), cssColor(towards(fill, ink, 0.08)),
            cssColor(towards(fill, ink, 0.16)));
}
} // namespace

AccountSettings::AccountSettings(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AccountSettings"));
    buildForm();
    connect(&ThemeService::instance(), &ThemeService::currentThemeChanged, this, &AccountSettings::applyLook);
    applyLook();
    _initializeServices();
}

AccountSettings::~AccountSettings() = default;

void AccountSettings::_initializeServices()
{
    AppConfig config;
    try {
        config = AppConfigService::instance().getConfig();
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error reading account settings: %1").arg(errorText(error)));
    }
    m_serverUrl->setText(config.serverUrl);
    m_email->setText(config.email);
    try {
        m_password->setText(AppConfigService::instance().getDecryptedPassword());
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error reading account settings: %1").arg(errorText(error)));
    }
    if (!config.repoId.isEmpty()) {
        m_synced = config.syncedWorkspaces;
        launch(this, _loadAvailableWorkspaces());
    }
    redraw();
}

OutlinedField *AccountSettings::field(const QString &label, const QString &glyph, QLineEdit *input, QWidget *trailing)
{
    auto *inside = new QWidget;
    auto *row = new QHBoxLayout(inside);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *icon = new QLabel(inside);
    icon->setObjectName(QStringLiteral("FieldIcon"));
    icon->setProperty("glyph", glyph);
    icon->setFixedSize(kGlyphSize, kGlyphSize);
    m_fieldIcons << icon;
    row->addWidget(icon);
    input->setParent(inside);
    input->setMinimumHeight(24);
    row->addWidget(input, 1);
    if (trailing) {
        trailing->setParent(inside);
        row->addWidget(trailing);
    }
    auto *outlined = new OutlinedField(label, inside, this);
    outlined->watchFocusOf(input);
    m_fields << outlined;
    return outlined;
}

void AccountSettings::buildForm()
{
    m_title = SettingsText::label(QStringLiteral("Sync Settings"), SettingsText::Style::TitleLarge, this);
    m_title->setObjectName(QStringLiteral("PageTitle"));

    m_serverUrl = new QLineEdit;
    m_serverUrl->setObjectName(QStringLiteral("ServerUrlField"));
    m_serverUrl->setPlaceholderText(QStringLiteral("https://sync.example.org:8080"));
    m_email = new QLineEdit;
    m_email->setObjectName(QStringLiteral("EmailField"));
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("PasswordField"));
    m_eye = new QToolButton;
    m_eye->setObjectName(QStringLiteral("PasswordEyeButton"));
    m_eye->setAutoRaise(true);
    m_eye->setCursor(Qt::PointingHandCursor);
    m_eye->setIconSize(QSize(kGlyphSize, kGlyphSize));
    // No taller than the text, so the password field is as high as the others.
    m_eye->setFixedSize(24, 24);
    m_eye->setFocusPolicy(Qt::NoFocus);

    m_ping = new QPushButton(QStringLiteral("Ping"), this);
    m_ping->setObjectName(QStringLiteral("PingButton"));
    m_login = new QPushButton(QStringLiteral("Login"), this);
    m_login->setObjectName(QStringLiteral("LoginButton"));
    m_logout = new QPushButton(QStringLiteral("Logout"), this);
    m_logout->setObjectName(QStringLiteral("LogoutButton"));
    for (QPushButton *button : { m_ping, m_login, m_logout }) {
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        button->setIconSize(QSize(kGlyphSize, kGlyphSize));
    }
    m_spinTimer = new QTimer(this);
    m_spinTimer->setInterval(80);
    connect(m_spinTimer, &QTimer::timeout, this, [this] {
        m_spinAngle = (m_spinAngle + 30) % 360;
        drawButtonIcons();
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);
    column->addWidget(m_title, 0, Qt::AlignLeft);
    column->addSpacing(16);

    auto *serverRow = new QHBoxLayout;
    serverRow->setSpacing(kRowSpacing);
    serverRow->addWidget(field(QStringLiteral("Server URL"), QStringLiteral("cloud"), m_serverUrl), 1);
    serverRow->addWidget(m_ping, 0, Qt::AlignVCenter);
    column->addLayout(serverRow);
    column->addSpacing(16);
    column->addWidget(field(QStringLiteral("Email"), QStringLiteral("email"), m_email));
    column->addSpacing(16);
    column->addWidget(field(QStringLiteral("Password"), QStringLiteral("lock"), m_password, m_eye));
    column->addSpacing(16);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(kRowSpacing);
    buttonRow->addWidget(m_login, 1);
    buttonRow->addWidget(m_logout);
    column->addLayout(buttonRow);

    column->addSpacing(24);
    column->addWidget(buildWorkspaceSection());
    // Room the page has beyond its rows stays below them.
    column->addStretch(1);

    connect(m_eye, &QToolButton::clicked, this, [this] {
        m_passwordHidden = !m_passwordHidden;
        redraw();
    });
    connect(m_ping, &QPushButton::clicked, this, [this] { launch(this, _pingServer()); });
    connect(m_login, &QPushButton::clicked, this, [this] { launch(this, _saveSettings()); });
    connect(m_logout, &QPushButton::clicked, this, &AccountSettings::_logout);
}

QWidget *AccountSettings::buildWorkspaceSection()
{
    m_workspaceSection = new QWidget(this);
    m_workspaceSection->setObjectName(QStringLiteral("WorkspaceSyncSection"));
    auto *column = new QVBoxLayout(m_workspaceSection);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_sectionHeading
        = SettingsText::label(QStringLiteral("Workspace Sync Status"), SettingsText::Style::TitleMedium, this);
    m_sectionHeading->setObjectName(QStringLiteral("WorkspaceSyncHeading"));
    QFont bold = m_sectionHeading->font();
    bold.setBold(true);
    m_sectionHeading->setFont(bold);
    column->addWidget(m_sectionHeading);
    column->addSpacing(8);
    m_sectionText = new QLabel(QStringLiteral("Manage workspace synchronization with the server:"), this);
    m_sectionText->setObjectName(QStringLiteral("WorkspaceSyncText"));
    column->addWidget(m_sectionText);
    column->addSpacing(12);

    m_tableBox = new QFrame(m_workspaceSection);
    m_tableBox->setObjectName(QStringLiteral("WorkspaceTableBox"));
    auto *inside = new QVBoxLayout(m_tableBox);
    inside->setContentsMargins(1, 1, 1, 1);
    m_table = new AccountWorkspaceTable(m_tableBox);
    inside->addWidget(m_table);
    column->addWidget(m_tableBox);

    connect(m_table, &AccountWorkspaceTable::downloadRequested, this,
        [this](const QString &name) { launch(this, _downloadWorkspace(name)); });
    connect(m_table, &AccountWorkspaceTable::uploadRequested, this,
        [this](const QString &name) { launch(this, _uploadWorkspace(name)); });
    connect(m_table, &AccountWorkspaceTable::syncRequested, this,
        [this](const QString &name) { launch(this, _syncWorkspace(name)); });
    connect(m_table, &AccountWorkspaceTable::moreRequested, this, &AccountSettings::_showWorkspaceMenu);
    return m_workspaceSection;
}

void AccountSettings::applyLook()
{
    const ThemePageLook look = ThemePageLook::current();
    // The fields stand on the settings' colour, into which the divider colour of the built-in
    // themes fades: their outlines and labels take the theme colour that shows there.
    const QList<QColor> page { look.containerColor2 };
    for (OutlinedField *outlined : std::as_const(m_fields)) {
        outlined->setColors(look.inks.readableOn(look.textSecondary, page, markContrast), look.primary,
            look.inks.readableOn(look.textSecondary, page, textContrast));
    }
    for (QLabel *icon : std::as_const(m_fieldIcons)) {
        icon->setPixmap(glyphPixmap(icon->property("glyph").toString(), look.iconColor, kGlyphSize));
    }
    const QColor pingInk = look.inks.bestOn(look.containerColor1);
    m_ping->setStyleSheet(filledButtonSheet(QStringLiteral("PingButton"), look.containerColor1, pingInk));
    const QColor red = QColor::fromRgba(kLogoutRed);
    const QColor logoutInk = look.inks.bestOn(red);
    m_logout->setStyleSheet(filledButtonSheet(QStringLiteral("LogoutButton"), red, logoutInk));
    m_logout->setIcon(glyphIcon(QStringLiteral("logout"), logoutInk, kGlyphSize));
    m_sectionText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(look.textPrimary)));
    QColor box = look.containerColor1;
    box.setAlphaF(0.3F);
    // Like the fields' outlines, the box's edge takes the theme colour nearest to the divider's
    // that shows on the box.
    const QColor edge = look.inks.readableOn(look.divider, { composite(box, look.containerColor2) }, markContrast);
    m_tableBox->setStyleSheet(
        QStringLiteral("#WorkspaceTableBox { background-color: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(cssColor(box), cssColor(edge)));
    m_table->applyLook();
    redraw();
}

void AccountSettings::redraw()
{
    const ThemePageLook look = ThemePageLook::current();
    m_password->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    // An open eye offers to show what the bullets hide; a struck-out one to hide it again.
    const QString eye = m_passwordHidden ? QStringLiteral("visibility") : QStringLiteral("visibility_off");
    m_eye->setProperty("glyph", eye);
    m_eye->setIcon(glyphIcon(eye, look.iconColor, kGlyphSize));
    m_eye->setToolTip(m_passwordHidden ? QStringLiteral("Show password") : QStringLiteral("Hide password"));

    m_ping->setText(m_pinging ? QStringLiteral("Pinging...") : QStringLiteral("Ping"));
    m_ping->setEnabled(!m_pinging);
    m_login->setText(m_loggingIn ? QStringLiteral("Logging in...") : QStringLiteral("Login"));
    m_login->setEnabled(!m_loggingIn);
    if (m_pinging || m_loggingIn) {
        m_spinTimer->start();
    } else {
        m_spinTimer->stop();
    }
    drawButtonIcons();

    QString repoId;
    try {
        repoId = AppConfigService::instance().getConfig().repoId;
    } catch (const std::exception &) {
        // An unreadable configuration holds no account: the section stays hidden.
    }
    m_workspaceSection->setVisible(!repoId.isEmpty());
    if (m_busy) {
        m_table->showBusy();
    } else {
        m_table->showWorkspaces(m_local, m_server, &AccountSettings::folderOf);
    }
}

void AccountSettings::drawButtonIcons()
{
    const ThemePageLook look = ThemePageLook::current();
    const QColor pingInk = look.inks.bestOn(look.containerColor1);
    m_ping->setIcon(m_pinging ? spinnerFrame(kSpinnerSize, pingInk, m_spinAngle)
                              : glyphIcon(QStringLiteral("cloud_sync"), pingInk, kGlyphSize));
    m_login->setIcon(m_loggingIn ? spinnerFrame(kSpinnerSize, look.onPrimary, m_spinAngle)
                                 : glyphIcon(QStringLiteral("save"), look.onPrimary, kGlyphSize));
}

void AccountSettings::showResult(const QString &message, bool isError)
{
    FileManager::showSnackBar(message, isError);
}

QString AccountSettings::_extractHostname(const QString &serverUrl)
{
    return PingCommand::extractHostname(serverUrl);
}

bool AccountSettings::_validateInputs()
{
    if (m_serverUrl->text().isEmpty()) {
        showResult(QStringLiteral("Please enter a server URL"), true);
        return false;
    }
    const QString email = m_email->text();
    if (email.isEmpty() || !email.contains(QLatin1Char('@'))) {
        showResult(QStringLiteral("Please enter a valid email"), true);
        return false;
    }
    if (m_password->text().size() < 6) {
        showResult(QStringLiteral("Password must be at least 6 characters"), true);
        return false;
    }
    return true;
}

QCoro::Task<void> AccountSettings::_saveSettings()
{
    if (m_loggingIn || !_validateInputs()) {
        co_return;
    }
    const QString email = m_email->text();
    const QString password = m_password->text();
    const QString serverUrl = m_serverUrl->text();
    m_loggingIn = true;
    redraw();

    // The answer is stored even when the page closed meanwhile: the login service holds the new
    // token already, and the configuration must name the same account. Only the screen is left.
    const QPointer<AccountSettings> alive(this);
    std::optional<LoginResponse> response;
    QString failure;
    try {
        response = co_await AuthService::instance().login(email, password, serverUrl);
        AppConfigService::instance().setAccountSettings(
            email, password, response->user.repositoryId, serverUrl, response->token);
    } catch (const std::exception &error) {
        response.reset();
        failure = errorText(error);
    }
    if (!alive) {
        co_return;
    }
    if (!response) {
        showResult(QStringLiteral("Login failed: %1").arg(failure), true);
    } else {
        try {
            m_synced = AppConfigService::instance().getSyncedWorkspaces();
            co_await whileAlive(this, _loadAvailableWorkspaces());
        } catch (const std::exception &error) {
            if (isCancelled()) {
                throw;
            }
            Console::log(QStringLiteral("Error loading available workspaces: %1").arg(errorText(error)));
        }
        try {
            co_await whileAlive(this, FileSyncService::instance().initialize());
        } catch (const std::exception &error) {
            if (isCancelled()) {
                throw;
            }
            Console::log(QStringLiteral("Error initializing sync service: %1").arg(errorText(error)));
        }
        showResult(QStringLiteral("Settings saved and login successful"), false);
    }
    m_loggingIn = false;
    redraw();
    Q_EMIT loginFinished();
}

void AccountSettings::_logout()
{
    try {
        AppConfigService::instance().setAccountSettings(
            m_email->text(), QString(), QString(), m_serverUrl->text(), QString());
    } catch (const std::exception &error) {
        showResult(QStringLiteral("Logout failed: %1").arg(errorText(error)), true);
        return;
    }
    m_password->clear();
    m_synced.clear();
    m_server.clear();
    redraw();
    showResult(QStringLiteral("Logged out successfully"), false);
}

QCoro::Task<void> AccountSettings::_pingServer()
{
    if (m_pinging) {
        co_return;
    }
    const QString serverUrl = m_serverUrl->text();
    if (serverUrl.isEmpty()) {
        showResult(QStringLiteral("Please enter a server URL"), true);
        co_return;
    }
    m_pinging = true;
    redraw();
    try {
        const QString host = _extractHostname(serverUrl);
        // Nothing typed reaches a shell, and nothing typed may pass for one of ping's options.
        if (const std::optional<QString> refused = PingCommand::refusal(host)) {
            throw Exception(ErrorKind::InvalidInput, *refused);
        }
        ProcessRequest request;
        request.program = QString::fromLatin1(PingCommand::program);
        request.arguments = PingCommand::arguments(host);
        request.timeoutMs = kPingLimitMs;
        const std::shared_ptr<FormatCancellation> noCancelling;
        const ProcessResult result = co_await whileAlive(this, runFormatterProcess(request, noCancelling));
        if (!result.started) {
            throw Exception(ErrorKind::Internal, result.startError);
        }
        if (result.crashed || result.exitCode != 0) {
            showResult(QStringLiteral("Server is not reachable\n%1")
                           .arg(QString::fromLocal8Bit(result.standardError).trimmed()),
                true);
        } else {
            const std::optional<QString> summary
                = PingCommand::summaryLine(QString::fromLocal8Bit(result.standardOutput));
            if (!summary) {
                throw Exception(ErrorKind::Internal, QStringLiteral("ping gave no summary of its probes"));
            }
            showResult(QStringLiteral("Server is reachable\n%1").arg(*summary), false);
        }
    } catch (const std::exception &error) {
        if (isCancelled()) {
            throw;
        }
        showResult(QStringLiteral("Failed to ping server: %1").arg(errorText(error)), true);
    }
    m_pinging = false;
    redraw();
    Q_EMIT pingFinished();
}

} // namespace quillbay
