#pragma once

// The window, the page and the helpers the theme page's tests share.

#include "app/Quillbay.h"
#include "app/ThemeCrossFade.h"
#include "app/WindowLayers.h"
#include "common/TestSupport.h"
#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/ThemeService.h"
#include "theme/AppTheme.h"
#include "views/settings/theme/BackgroundImageSection.h"
#include "views/settings/theme/ColorRow.h"
#include "views/settings/theme/CreateThemeDialog.h"
#include "views/settings/theme/ThemeColors.h"
#include "views/settings/theme/ThemeEditor.h"
#include "views/settings/theme/ThemeListRow.h"
#include "views/settings/theme/ThemeQuestionDialog.h"
#include "views/settings/theme/ThemeSettingsPage.h"
#include "views/sideRail/FilePickers.h"
#include "widgets/colorPicker/ColorPicker.h"
#include "widgets/colorPicker/ColorPickerDialog.h"
#include "widgets/colorPicker/ColorPickerParts.h"
#include "widgets/colorPicker/ColorSwatch.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace quillbay;

namespace quillbay::test {

/** Answers "Set Background Image" with the file the test chose. */
class TestPickers : public FilePickers
{
public:
    QString image;

    QCoro::Task<QString> pickImageFile(QWidget *) override
    {
        QString answer = image; // a copy: co_return moves what it names
        co_return answer;
    }
    QCoro::Task<QString> pickFolder(QWidget *, QString) override { co_return QString(); }
};

/** The card the settings view puts the page on: the theme's container colour, rounded. */
class PageHost : public QWidget
{
public:
    explicit PageHost(QWidget *parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(customColors().containerColor);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

template<typename Dialog> Dialog *openDialog(QWidget *window)
{
    for (Dialog *dialog : window->findChildren<Dialog *>()) {
        if (dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

inline void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

inline void type(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
}

} // namespace quillbay::test

using namespace quillbay::test;

/** The theme page on a card inside a real window, with the theme store live. */
class ThemeSettingsFixture : public QObject
{
protected:
    TestDocuments m_documents;
    std::unique_ptr<Quillbay> m_window;
    ThemeSettingsPage *m_page = nullptr;
    std::shared_ptr<TestPickers> m_pickers;

    ThemeService &themes() { return ThemeService::instance(); }
    QString themeFolder(const QString &name) { return Paths::join(themes().themesFolder(), name); }

    ThemeModel saveCopy(const QString &base, const QString &name)
    {
        ThemeModel model = themes().loadTheme(base);
        model.name = name;
        themes().saveTheme(model);
        return model;
    }

    /** Builds the page again so it lists what is on disk now. */
    void rebuildPage()
    {
        delete m_page->parentWidget();
        auto *host = new PageHost(m_window.get());
        host->setGeometry(m_window->rect().adjusted(200, 60, -200, -60));
        m_page = new ThemeSettingsPage(host);
        m_page->setFilePickers(m_pickers);
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(24, 20, 24, 20);
        layout->addWidget(m_page);
        host->show();
        host->raise();
    }

    ThemeEditor *openEditor(const QString &name)
    {
        ThemeListRow *row = m_page->rowFor(name);
        if (!row) {
            return nullptr;
        }
        click(row->editButton());
        return m_page->editor();
    }

    QLineEdit *field(const QString &label)
    {
        ColorRow *row = m_page->editor() ? m_page->editor()->rowLabelled(label) : nullptr;
        return row ? row->field() : nullptr;
    }

    QStringList checkedRadios() const
    {
        QStringList names;
        for (ThemeListRow *row : m_page->rows()) {
            if (row->radio()->isChecked()) {
                names << row->name();
            }
        }
        return names;
    }

    QColor layerFill() { return m_window->findChild<MainLayer *>()->grab().toImage().pixelColor(2, 2); }

    void setUpStore()
    {
        QCoro::waitFor(FileManager::instance().initialize());
        themes().initialize();
        if (!ServiceLocator::isRegistered<ThemeService>()) {
            ServiceLocator::registerInstance<ThemeService>(&themes());
        }
    }

    /** Only the built-in themes, "Dark" current, and a fresh window with the page. */
    void buildWindow()
    {
        for (const QString &name : themes().getAvailableThemes()) {
            if (ThemeListRow::isDeletable(name)) {
                themes().deleteTheme(name);
            }
        }
        themes().setCurrentTheme(themes().loadTheme("Dark"));
        m_pickers = std::make_shared<TestPickers>();
        m_window = std::make_unique<Quillbay>();
        m_window->resize(1280, 800);
        auto *host = new PageHost(m_window.get());
        m_page = new ThemeSettingsPage(host);
        rebuildPage();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void closeWindow()
    {
        m_window.reset();
        m_page = nullptr;
    }
};
