#include "views/settings/theme/CreateThemeDialog.h"

#include "platform/Paths.h"
#include "views/settings/theme/OutlinedField.h"
#include "views/settings/theme/ThemePageLook.h"
#include "widgets/dialogs/DialogResult.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quillbay {

CreateThemeDialog::CreateThemeDialog(QWidget *host, const QStringList &themeNames)
    : DialogOverlay(host, QStringLiteral("Create New Theme"), QStringLiteral("Create"))
{
    setObjectName(QStringLiteral("CreateThemeDialog"));
    const ThemePageLook look = ThemePageLook::current();

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("ThemeNameField"));
    m_name->setPlaceholderText(QStringLiteral("Enter theme name"));
    auto *nameBox = new OutlinedField(QStringLiteral("Theme Name"), m_name, card());
    m_error = new QLabel(card());
    m_error->setObjectName(QStringLiteral("DialogError"));
    m_error->setWordWrap(true);
    m_error->hide();

    m_base = new QComboBox;
    m_base->setObjectName(QStringLiteral("BaseThemeChoice"));
    m_base->addItems(themeNames);
    m_base->setCurrentIndex(qMax(0, themeNames.indexOf(QStringLiteral("Dark"))));
    auto *baseBox = new OutlinedField(QStringLiteral("Base Theme"), m_base, card());
    baseBox->setTrailingGlyph(QStringLiteral("arrow_drop_down"));

    for (OutlinedField *field : { nameBox, baseBox }) {
        field->setColors(look.textSecondary, look.primary, look.textSecondary);
    }
    const QString text = cssColor(look.textPrimary);
    // No colour here: the field takes its text and placeholder colours from the palette, and a
    // colour set here would also make the placeholder half of it, too faint to read.
    m_name->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0px; font-size: 14px; }"));
    // The field draws the frame and the arrow; the drop-down keeps only its text and its list.
    m_base->setStyleSheet(QStringLiteral("QComboBox { border: none; background: transparent; padding: 0px; color: %1;"
                                         " font-size: 14px; min-width: 0px; }"
                                         "QComboBox::drop-down { border: none; width: 22px; }"
                                         "QComboBox::down-arrow { image: none; }")
                              .arg(text));

    contentLayout()->setSpacing(0);
    contentLayout()->addWidget(nameBox);
    contentLayout()->addWidget(m_error);
    contentLayout()->addSpacing(8);
    contentLayout()->addWidget(baseBox);

    connect(m_name, &QLineEdit::returnPressed, this, &CreateThemeDialog::confirm);
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        m_error->hide();
        placeCard();
    });
}

CreateThemeDialog::~CreateThemeDialog()
{
    if (takeFinish()) {
        Q_EMIT finished(std::nullopt);
    }
}

CreateThemeDialog *CreateThemeDialog::show(QWidget *host, const QStringList &themeNames)
{
    auto *dialog = new CreateThemeDialog(host, themeNames);
    dialog->open(dialog->m_name);
    return dialog;
}

QCoro::Task<std::optional<NewThemeRequest>> CreateThemeDialog::ask(QWidget *host, QStringList themeNames)
{
    CreateThemeDialog *dialog = show(host, themeNames);
    std::optional<NewThemeRequest> request = co_await dialogResult(dialog, &CreateThemeDialog::finished);
    co_return request;
}

QString CreateThemeDialog::nameProblem(const QString &typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        return QStringLiteral("Enter a name for the theme");
    }
    if (name.contains(u'/') || name.contains(u'\\')) {
        return QStringLiteral("A theme name cannot contain / or \\");
    }
    if (name == QStringLiteral(".") || name == QStringLiteral("..")) {
        return QStringLiteral("\".\" and \"..\" cannot be used as theme names");
    }
    // The store's own rule, in case it ever grows stricter than the cases above.
    if (!Paths::isPlainName(name)) {
        return QStringLiteral("%1 cannot be used as a theme name").arg(name);
    }
    return QString();
}

void CreateThemeDialog::confirm()
{
    const QString problem = nameProblem(m_name->text());
    if (!problem.isEmpty()) {
        m_error->setText(problem);
        m_error->show();
        placeCard();
        return;
    }
    finish(NewThemeRequest { m_name->text().trimmed(), m_base->currentText() });
}

void CreateThemeDialog::finish(std::optional<NewThemeRequest> request)
{
    if (!takeFinish()) {
        return;
    }
    Q_EMIT finished(request);
    close();
}

} // namespace quillbay
