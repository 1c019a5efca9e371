// The input box as the user sees it: over the middle of the window that asks, every line of
// its prompt inside the box.
#include "music/ui/QtPrompts.h"

#include <cstdlib>

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace pv {
namespace {

struct Seen
{
    QRect Window;
    QRect Box;
    QRect Label;
    QSize LabelNeeds;
    bool Found = false;
};

// Opens the input box over a window at the given place and size and answers it.
Seen AskOver(QRect windowGeometry, const QString& prompt)
{
    QWidget window;
    window.setGeometry(windowGeometry);
    window.show();
    QtPrompts prompts(&window);
    Seen seen;
    seen.Window = window.frameGeometry();
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        seen.Found = true;
        seen.Box = box->frameGeometry();
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() != box->labelText())
                continue;
            seen.Label = QRect(label->mapTo(box, QPoint(0, 0)), label->size());
            seen.LabelNeeds = QSize(label->width(), label->heightForWidth(label->width()));
        }
        box->setTextValue(QStringLiteral("Anna Berg"));
        box->accept();
    });
    const auto answer = prompts.AskText(QString(), prompt, QString());
    EXPECT_EQ(answer.value_or(QString()), QStringLiteral("Anna Berg"));
    return seen;
}

TEST(QtPrompts, TextQuestionStandsCentredOverItsWindowWithEveryLineInside)
{
    const QString shortPrompt = QStringLiteral("Please type your name:");
    const QString longPrompt = QStringLiteral(
        "Bitte geben Sie hier Ihren vollen Namen ein, so wie er in den Berichten Ihrer "
        "Lehrerin und auf jeder Auswertung Ihrer Ergebnisse erscheinen soll:");
    struct Case
    {
        QRect Window;
        QString Prompt;
    };
    const Case cases[] = {
        {QRect(0, 0, 1200, 900), shortPrompt},
        {QRect(300, 200, 700, 500), shortPrompt},
        {QRect(100, 50, 900, 700), longPrompt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            (c.Prompt.left(20) + QStringLiteral(" over x ") + QString::number(c.Window.x()))
                .toStdString());
        const Seen seen = AskOver(c.Window, c.Prompt);
        ASSERT_TRUE(seen.Found);
        EXPECT_LE(std::abs(seen.Box.center().x() - seen.Window.center().x()), 2);
        EXPECT_LE(std::abs(seen.Box.center().y() - seen.Window.center().y()), 2);
        // The label is tall enough for every wrapped line and lies inside the box.
        EXPECT_GE(seen.Label.height(), seen.LabelNeeds.height());
        EXPECT_TRUE(QRect(QPoint(0, 0), seen.Box.size()).contains(seen.Label));
    }
}

} // namespace
} // namespace pv
