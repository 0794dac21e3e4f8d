#include "views/editors/markup/MarkupParser.h"
#include "views/editors/markup/MTextEditingController.h"
#include "views/editors/markup/MarkupPatterns.h"
#include "views/editors/markup/MarkupRestyler.h"

#include "platform/Exception.h"

#include <QColor>
#include <QRandomGenerator>
#include <QtTest>

using namespace quillbay;

namespace {

/** "text|attributes" for one span, so a whole styling reads as one list in a failure message. */
QString describe(QStringView text, const MarkupSpan &span)
{
    QStringList attributes;
    const QTextCharFormat &format = span.format;
    if (span.isRule) {
        attributes << QStringLiteral("rule");
    }
    if (format.hasProperty(QTextFormat::FontPixelSize)) {
        attributes << QStringLiteral("px%1").arg(format.intProperty(QTextFormat::FontPixelSize));
    }
    if (format.hasProperty(QTextFormat::FontWeight)) {
        attributes << (format.fontWeight() == 700 ? QStringLiteral("bold")
                                                  : QStringLiteral("w%1").arg(format.fontWeight()));
    }
    if (format.fontItalic()) {
        attributes << QStringLiteral("italic");
    }
    if (format.fontUnderline()) {
        attributes << QStringLiteral("underline");
    }
    if (format.fontStrikeOut()) {
        attributes << QStringLiteral("strike");
    }
    if (format.background().color() == QColor::fromRgba(0xFFFFFF00)) {
        attributes << QStringLiteral("highlight");
    }
    if (format.fontFamilies().toStringList().contains(QStringLiteral("monospace"))) {
        attributes << QStringLiteral("code");
    }
    const QString piece = text.mid(span.start, span.length).toString();
    return attributes.isEmpty() ? piece : piece + u'|' + attributes.join(u',');
}

QStringList describeAll(QStringView text, const QList<MarkupSpan> &spans)
{
    QStringList pieces;
    for (const MarkupSpan &span : spans) {
        pieces << describe(text, span);
    }
    return pieces;
}

/** The format of every character, so two stylings that cut their spans differently compare equal. */
QList<QTextCharFormat> formatPerCharacter(qsizetype size, const QList<MarkupSpan> &spans)
{
    QList<QTextCharFormat> formats(size);
    for (const MarkupSpan &span : spans) {
        for (qsizetype i = span.start; i < span.end() && i < size; ++i) {
            formats[i] = span.format;
        }
    }
    return formats;
}

/** Whether the spans cover [0, size) once, in order. */
bool coversExactly(qsizetype size, const QList<MarkupSpan> &spans)
{
    qsizetype next = 0;
    for (const MarkupSpan &span : spans) {
        if (span.start != next || span.length <= 0) {
            return false;
        }
        next = span.end();
    }
    return next == size;
}

} // namespace

class MarkupParserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void patternTable()
    {
        const QList<MarkupPattern> &patterns = kMarkupPatterns();
        QStringList names;
        for (const MarkupPattern &pattern : patterns) {
            names << pattern.name;
            QVERIFY2(pattern.expression.isValid(),
                qPrintable(pattern.name + QStringLiteral(": ") + pattern.expression.errorString()));
        }
        QCOMPARE(names,
            QStringList({ "horizontal_rule", "bold", "strikethrough", "underline", "highlight", "italic", "code",
                "ulist", "olist", "heading1", "heading2", "heading3" }));
        QCOMPARE(patterns[1].source, QStringLiteral(R"((\*\*)(.+?)(\*\*))"));
        QCOMPARE(patterns[0].source, QStringLiteral(R"((^|\n)(-{3,})(?=\n|$))"));
        QCOMPARE(patterns[9].source, QStringLiteral(R"((^|\n)(\# )(.+?)(?=\n|$))"));
        QVERIFY(patterns[0].replacement && patterns[0].embed && !patterns[0].inEditMode);
        for (int i : { 7, 8 }) {
            QVERIFY(!patterns[i].inEditMode);
        }
        for (int i : { 1, 2, 3, 4, 5, 6, 9, 10, 11 }) {
            QVERIFY(patterns[i].inEditMode && !patterns[i].replacement);
        }
    }

    void styledSpans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("bold while editing") << "a **b** c" << false << QStringList { "a ", "**", "b|bold", "**", " c" };
        QTest::newRow("bold in preview") << "a **b** c" << true << QStringList { "a ", "b|bold", " c" };
        QTest::newRow("italic inside bold")
            << "**a _b_ c**" << false
            << QStringList { "**", "a |bold", "_|bold", "b|bold,italic", "_|bold", " c|bold", "**" };
        QTest::newRow("underline before italic") << "__x__" << false << QStringList { "__", "x|underline", "__" };
        QTest::newRow("strikethrough") << "~~s~~" << true << QStringList { "s|strike" };
        QTest::newRow("code") << "`c`" << false << QStringList { "`", "c|code", "`" };
        QTest::newRow("highlight") << "==x==" << false << QStringList { "==", "x|highlight", "==" };
        QTest::newRow("no equals sign inside a highlight") << "==a=b==" << false << QStringList { "==a=b==" };
        QTest::newRow("heading with a line feed after it") << "# Title\n"
                                                           << false << QStringList { "# Title|px28,bold", "\n" };
        QTest::newRow("heading as the last line")
            << "x\n# Title" << false << QStringList { "x", "\n", "# Title|px28,bold" };
        QTest::newRow("heading in preview") << "# Title\n" << true << QStringList { "Title|px28,bold", "\n" };
        QTest::newRow("heading 2 and 3") << "## Two\n### Three" << false
                                         << QStringList { "## Two|px24,bold", "\n", "### Three|px20,bold" };
        // Bold comes before the headings, so it splits the line first; a list marker comes before them
        // too, but inside a heading's content it is not looked for.
        QTest::newRow("bold before a heading") << "# **a**" << false << QStringList { "# ", "**", "a|bold", "**" };
        QTest::newRow("heading content is not parsed") << "# - x" << true << QStringList { "- x|px28,bold" };
        QTest::newRow("rule only in preview: editing") << "---\n" << false << QStringList { "---\n" };
        QTest::newRow("rule only in preview: preview") << "---\n" << true << QStringList { "---|rule", "\n" };
        QTest::newRow("rule after a line") << "a\n----" << true << QStringList { "a", "\n", "----|rule" };
        QTest::newRow("list only in preview: editing") << "- item\n" << false << QStringList { "- item\n" };
        QTest::newRow("list only in preview: preview") << "- item\n" << true << QStringList { "item|px16,w400", "\n" };
        QTest::newRow("numbered list in preview") << "x\n12. one" << true << QStringList { "x", "\n", "one|px16,w400" };
        // A dot stops at a carriage return, and the end-of-line anchor sees it, as in ECMAScript.
        QTest::newRow("bold stops at a carriage return") << "**a\rb**" << false << QStringList { "**a\rb**" };
        QTest::newRow("heading ends before a carriage return")
            << "# T\r\nx" << false << QStringList { "# T|px28,bold", "\r\nx" };
        QTest::newRow("bold stops at a line separator")
            << QString::fromUtf16(u"**a\u2028b**") << false << QStringList { QString::fromUtf16(u"**a\u2028b**") };
        QTest::newRow("highlight over lines") << "==a\nb==" << false << QStringList { "==", "a\nb|highlight", "==" };
        QTest::newRow("italic over lines") << "_a\nb_" << false << QStringList { "_", "a\nb|italic", "_" };
        QTest::newRow("bold not over lines") << "**a\nb**" << false << QStringList { "**a\nb**" };
        // Each piece between matches is a text of its own: its start counts as a line start.
        QTest::newRow("piece start is a line start")
            << "**b**# T" << false << QStringList { "**", "b|bold", "**", "# T|px28,bold" };
        QTest::newRow("markers only") << "****" << false << QStringList { "****" };
        // A lone surrogate (invalid UTF-16) is searched as U+FFFD; the text itself stays as it is.
        QTest::newRow("lone surrogate") << QString(QStringLiteral("**a") + QChar(0xD800) + QStringLiteral("**"))
                                        << false
                                        << QStringList { "**",
                                               QStringLiteral("a") + QChar(0xD800) + QStringLiteral("|bold"), "**" };
        QTest::newRow("empty") << "" << false << QStringList {};
    }

    void styledSpans()
    {
        QFETCH(QString, text);
        QFETCH(bool, preview);
        QFETCH(QStringList, expected);
        const MarkupParse parse = parseMarkup(text, QTextCharFormat(), preview);
        QCOMPARE(describeAll(text, parse.spans), expected);
        if (!preview) {
            QVERIFY(coversExactly(text.size(), parse.spans));
        }
    }

    void ruleIsAnEmbeddedObject()
    {
        const QString text = QStringLiteral("---");
        const MarkupParse parse = parseMarkup(text, QTextCharFormat(), true);
        QCOMPARE(parse.spans.size(), 1);
        QCOMPARE(parse.spans[0].format.objectType(), kMarkupRuleObjectType);
    }

    void fixedFillsKeepTheirTextReadable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("themeText");

        QTest::newRow("highlight, dark theme") << "==x==" << QColor(Qt::white);
        QTest::newRow("code, dark theme") << "`x`" << QColor(0xE0, 0xE0, 0xE0);
        QTest::newRow("highlight, light theme") << "==x==" << QColor(0x20, 0x20, 0x20);
        QTest::newRow("code, light theme") << "`x`" << QColor(Qt::black);
    }

    void fixedFillsKeepTheirTextReadable()
    {
        QFETCH(QString, text);
        QFETCH(QColor, themeText);
        QTextCharFormat style;
        style.setForeground(themeText);
        for (bool preview : { false, true }) {
            const MarkupParse parse = parseMarkup(text, style, preview);
            const auto content = std::find_if(parse.spans.cbegin(), parse.spans.cend(),
                [&text](const MarkupSpan &span) { return text.mid(span.start, span.length) == u"x"; });
            QVERIFY(content != parse.spans.cend());
            const QColor fill = content->format.background().color();
            const QColor ink = content->format.foreground().color();
            // The fills are light whatever the theme, so the text on them must be dark.
            QVERIFY2(qGray(fill.rgb()) - qGray(ink.rgb()) > 150,
                qPrintable(QStringLiteral("%1 on %2").arg(ink.name(), fill.name())));
        }
    }

    void pcreRewrite_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("matched");

        QTest::newRow("dot stops at line feed") << "a.b" << false << "a\nb a-b"
                                                << "a-b";
        QTest::newRow("dot stops at carriage return") << "a.b" << false << "a\rb"
                                                      << "";
        QTest::newRow("escaped dot stays literal") << "a\\.b" << false << "axb a.b"
                                                   << "a.b";
        QTest::newRow("dot in a class stays literal") << "[.]" << false << "x."
                                                      << ".";
        QTest::newRow("caret after a carriage return") << "^b" << true << "a\rb"
                                                       << "b";
        QTest::newRow("caret without multi-line") << "^b" << false << "a\nb"
                                                  << "";
        QTest::newRow("dollar before a carriage return") << "a$" << true << "a\rb"
                                                         << "a";
        QTest::newRow("dollar without multi-line is the very end") << "a$" << false << "a\n"
                                                                   << "";
        QTest::newRow("class with a newline") << "[^=]+" << false << "a\nb="
                                              << "a\nb";
    }

    void pcreRewrite()
    {
        QFETCH(QString, source);
        QFETCH(bool, multiLine);
        QFETCH(QString, subject);
        QFETCH(QString, matched);
        const QRegularExpression expression(pcreFromEcmaScript(source, multiLine));
        QVERIFY2(expression.isValid(), qPrintable(expression.errorString()));
        QCOMPARE(expression.match(subject).captured(0), matched);
    }

    void composingRangeIsNeverParsedAcross()
    {
        MTextEditingController controller;
        controller.setText(QStringLiteral("**ab**"));
        QCOMPARE(describeAll(controller.text(), controller.buildTextSpan(QTextCharFormat(), true)),
            QStringList({ "**", "ab|bold", "**" }));
        controller.setComposing(TextRange { 2, 4 });
        QCOMPARE(describeAll(controller.text(), controller.buildTextSpan(QTextCharFormat(), true)),
            QStringList({ "**", "ab|underline", "**" }));
        // Without showing the composing text the whole text is parsed.
        QCOMPARE(describeAll(controller.text(), controller.buildTextSpan(QTextCharFormat(), false)),
            QStringList({ "**", "ab|bold", "**" }));
    }

    void selectionIsChecked()
    {
        MTextEditingController controller;
        controller.setText(QStringLiteral("hello"));
        controller.setComposing(TextRange { 1, 4 });
        QSignalSpy changed(&controller, &MTextEditingController::valueChanged);

        controller.setSelection(TextSelection { 2, 3 });
        QCOMPARE(changed.count(), 1);
        QCOMPARE(controller.selection(), (TextSelection { 2, 3 }));
        QCOMPARE(controller.composing(), (TextRange { 1, 4 }));

        controller.setSelection(TextSelection { 5, 0 });
        QCOMPARE(controller.selection().start(), 0);
        QVERIFY(!controller.composing().isValid());

        try {
            controller.setSelection(TextSelection { 0, 9 });
            QFAIL("a selection beyond the text was accepted");
        } catch (const Exception &error) {
            QCOMPARE(error.kind(), ErrorKind::InvalidInput);
            QCOMPARE(errorText(error),
                QStringLiteral("Exception: invalid text selection: TextSelection(baseOffset: 0, "
                               "extentOffset: 9)"));
        }
        QCOMPARE(controller.selection(), (TextSelection { 5, 0 }));
    }

    void restyleAfterAnEdit_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<bool>("toTheEnd");

        // Offsets in the text below: line 3 "plain words here" runs from 34 to 49, the underscore
        // on line 4 (at 56) pairs with the one on line 6 (at 83).
        QTest::newRow("letter in a plain line") << 45 << 0 << "x" << false;
        QTest::newRow("letter inside a bold span") << 20 << 0 << "x" << false;
        QTest::newRow("new line in a plain line") << 45 << 0 << "\n" << false;
        QTest::newRow("letter inside a multi-line italic") << 65 << 0 << "y" << false;
        QTest::newRow("removing a line feed") << 33 << 1 << "" << false;
        QTest::newRow("replacing a word") << 40 << 5 << "things" << false;
        QTest::newRow("breaking a bold span") << 17 << 1 << "" << false;
        // The bold span on the next line ends the piece in which this underscore could pair.
        QTest::newRow("underscore closed off by bold") << 5 << 0 << "_" << false;
        // This one pairs with the underscore on line 4, and every later pairing moves.
        QTest::newRow("underscore pairing differently") << 45 << 0 << "_" << true;
        QTest::newRow("removing everything") << 0 << 200 << "" << true;
    }

    void restyleAfterAnEdit()
    {
        QFETCH(int, position);
        QFETCH(int, removed);
        QFETCH(QString, inserted);
        QFETCH(bool, toTheEnd);
        const QString text = QStringLiteral("# Heading line 1\n**bold** and *x*\nplain words here\n"
                                            "open _ here\nstill inside\nclosed _ now\n==mark== `code`\n~~gone~~");
        MarkupRestyler restyler;
        restyler.reset(text);
        QVERIFY(!restyler.multiLineMatches().isEmpty());

        const qsizetype cut = std::min<qsizetype>(removed, text.size() - position);
        const MarkupRestyler::Restyled restyled = restyler.applyEdit(position, cut, inserted);
        QString expectedText = text;
        expectedText.replace(position, cut, inserted);
        QCOMPARE(restyler.text(), expectedText);
        QVERIFY(restyled.start <= position && restyled.end >= position + inserted.size());
        QCOMPARE(restyled.end == expectedText.size(), toTheEnd);
        if (!toTheEnd) {
            QVERIFY(restyled.end - restyled.start < expectedText.size());
        }
        const MarkupParse full = parseMarkup(expectedText, QTextCharFormat(), false);
        QVERIFY(coversExactly(expectedText.size(), restyler.spans()));
        QCOMPARE(formatPerCharacter(expectedText.size(), restyler.spans()),
            formatPerCharacter(expectedText.size(), full.spans));
        QCOMPARE(restyler.multiLineMatches(), full.multiLineMatches);
        QCOMPARE(restyler.pendingOpeners(), full.pendingOpeners);
    }

    void restyleOfAMarkerStoppedOnALaterLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("inserted");

        // The opener on the first line is stopped by a single "=" on the next one; without it
        // the highlight runs over the line feed.
        QTest::newRow("stopping equals sign removed") << QStringLiteral("==a\nb=c==") << 5 << 1 << QString();
        QTest::newRow("stopping equals sign made a closer")
            << QStringLiteral("==a\nb=c\nd") << 6 << 0 << QStringLiteral("=");
        QTest::newRow("stopper two lines down removed") << QStringLiteral("x ==a\nb\nc=d==\ne") << 9 << 1 << QString();
        QTest::newRow("stopper replaced") << QStringLiteral("==a\nb=c==") << 5 << 1 << QStringLiteral("x");
    }

    void restyleOfAMarkerStoppedOnALaterLine()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(int, removed);
        QFETCH(QString, inserted);
        MarkupRestyler restyler;
        restyler.reset(text);
        restyler.applyEdit(position, removed, inserted);
        text.replace(position, removed, inserted);
        const MarkupParse full = parseMarkup(text, QTextCharFormat(), false);
        // The case is only worth its name if the edit really makes a highlight over lines.
        QVERIFY(!full.multiLineMatches.isEmpty());
        QCOMPARE(formatPerCharacter(text.size(), restyler.spans()), formatPerCharacter(text.size(), full.spans));
        QCOMPARE(restyler.multiLineMatches(), full.multiLineMatches);
    }

    void restyleMatchesAFullParseOverManyEdits()
    {
        // Random edits built from marker characters, so that spans open, close and pair across
        // lines often; after each one the kept styling must equal a parse from scratch.
        const QString alphabet = QStringLiteral("ab _=*~`#-\n1. ");
        QRandomGenerator random(20261224);
        QString text = QStringLiteral("# T\n**a** _b\nc_ ==d\ne== `f`\n- g\n");
        MarkupRestyler restyler;
        restyler.reset(text);
        int local = 0;
        for (int step = 0; step < 1500; ++step) {
            const qsizetype position = random.bounded(int(text.size()) + 1);
            const qsizetype removed = std::min<qsizetype>(random.bounded(3), text.size() - position);
            QString inserted;
            for (int i = random.bounded(3); i > 0; --i) {
                inserted += alphabet.at(random.bounded(int(alphabet.size())));
            }
            text.replace(position, removed, inserted);
            local += restyler.applyEdit(position, removed, inserted).wholeText ? 0 : 1;
            const MarkupParse full = parseMarkup(text, QTextCharFormat(), false);
            if (formatPerCharacter(text.size(), restyler.spans()) != formatPerCharacter(text.size(), full.spans)
                || restyler.multiLineMatches() != full.multiLineMatches
                || restyler.pendingOpeners() != full.pendingOpeners) {
                QFAIL(qPrintable(QStringLiteral("step %1 differs for %2").arg(step).arg(text)));
            }
        }
        // Most edits can be restyled locally; the check above would pass for full parses alone.
        QVERIFY2(local > 300, qPrintable(QString::number(local)));
    }

    void pathologicalTextsFinish_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one line of a million characters") << QString(1 << 20, u'a');
        QTest::newRow("unmatched bold openers") << QStringLiteral("**a ").repeated(20000);
        QTest::newRow("unmatched backticks and equals") << QStringLiteral("`x =y ").repeated(20000);
        QTest::newRow("underscores on every line") << QStringLiteral("a_b\n").repeated(20000);
        QTest::newRow("deep nesting") << QStringLiteral("**~~__==_`x").repeated(3000)
                + QStringLiteral("`_==__~~**").repeated(3000);
        QTest::newRow("a million dashes") << QString(1 << 20, u'-');
    }

    void pathologicalTextsFinish()
    {
        QFETCH(QString, text);
        for (bool preview : { false, true }) {
            const MarkupParse parse = parseMarkup(text, QTextCharFormat(), preview);
            if (!preview) {
                QVERIFY(coversExactly(text.size(), parse.spans));
            } else {
                QVERIFY(!parse.spans.isEmpty());
            }
        }
    }
};

QTEST_GUILESS_MAIN(MarkupParserTest)
#include "MarkupParserTest.moc"
