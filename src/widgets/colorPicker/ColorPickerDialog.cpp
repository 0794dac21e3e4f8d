#include "widgets/colorPicker/ColorPickerDialog.h"

#include "widgets/colorPicker/ColorPicker.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillbay {

namespace {
constexpr int kPadding = 8;
constexpr int kBoxPadding = 4;

QString css(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

/** The row of buttons inside the card's column: the layout that holds the Cancel button. */
QLayout *buttonRow(QLayout *column, QWidget *cancel)
{
    for (int i = 0; i < column->count(); ++i) {
        QLayout *inner = column->itemAt(i)->layout();
        if (inner && inner->indexOf(cancel) >= 0) {
            return inner;
        }
    }
    return nullptr;
}
} // namespace

ColorPickerDialog::ColorPickerDialog(QWidget *host, const QColor &initial)
    : DialogOverlay(host, QString(), QStringLiteral("OK"))
    , m_initial(initial)
{
    setObjectName(QStringLiteral("ColorPickerDialog"));
    titleLabel()->hide();
    card()->setMinimumWidth(0);
    if (QLayout *column = card()->layout()) {
        column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
        column->setSpacing(kPadding);
        if (QLayout *buttons = buttonRow(column, cancelButton())) {
            buttons->setSpacing(4);
        }
    }

    auto *box = new QFrame(card());
    box->setObjectName(QStringLiteral("ColorPickerBox"));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(kBoxPadding, kBoxPadding, kBoxPadding, kBoxPadding);
    m_picker = new ColorPicker(box);
    m_picker->setColor(initial);
    boxLayout->addWidget(m_picker);
    contentLayout()->addWidget(box);

    const QColor divider = palette().color(QPalette::Mid);
    // Appended, so these win over the shared card look while its button styles stay.
    card()->setStyleSheet(card()->styleSheet()
        + QStringLiteral("#DialogCard { border-radius: 8px; }"
                         "#ColorPickerBox { background: transparent; border: 1px solid %1; border-radius: 4px; }")
              .arg(css(divider)));

    connect(m_picker, &ColorPicker::colorChanged, this, &ColorPickerDialog::colorChanged);
}

ColorPickerDialog::~ColorPickerDialog()
{
    if (takeFinish()) {
        Q_EMIT finished(false);
    }
}

ColorPickerDialog *ColorPickerDialog::show(QWidget *host, const QColor &initial)
{
    auto *dialog = new ColorPickerDialog(host, initial);
    dialog->open(dialog->confirmButton());
    return dialog;
}

void ColorPickerDialog::paintEvent(QPaintEvent *)
{
    // A clear barrier: it still catches the clicks outside the card, but the window shows
    // through unchanged.
}

void ColorPickerDialog::finish(bool kept)
{
    if (!takeFinish()) {
        return;
    }
    Q_EMIT finished(kept);
    close();
}

} // namespace quillbay
