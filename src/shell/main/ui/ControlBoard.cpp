// The main window's controls by name.
#include "shell/main/ui/ControlBoard.h"

#include "music/base/ExerciseKindUi.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace pv {

// The control's name from its UI table, used both as the map key and for matching a button's
// object name in SetText and Text.
QString ControlBoard::ControlId(MainControl control)
{
    return UiName(ControlName(control));
}

// Each Register fills one slot of the entry under name. Registering an action and a button under
// one name joins them into one control, and registering the same slot again replaces it.
void ControlBoard::Register(const QString& name, QAction* action)
{
    m_controls[name].Action = action;
}

void ControlBoard::Register(const QString& name, QAbstractButton* button)
{
    m_controls[name].Button = button;
}

void ControlBoard::Register(const QString& name, QLabel* label)
{
    m_controls[name].Label = label;
}

void ControlBoard::Register(const QString& name, QWidget* widget)
{
    m_controls[name].Widget = widget;
}

void ControlBoard::Register(const QString& name, QTimer* timer)
{
    m_controls[name].Timer = timer;
}

const ControlBoard::Control* ControlBoard::Find(MainControl control) const
{
    // An unregistered control yields null, and every setter below then does nothing.
    const auto it = m_controls.find(ControlId(control));
    return it == m_controls.end() ? nullptr : &it->second;
}

void ControlBoard::SetEnabled(MainControl control, bool on)
{
    const Control* c = Find(control);
    if (c == nullptr)
        return;
    // A command's button follows its action.
    if (c->Action)
        c->Action->setEnabled(on);
    else if (c->Button)
        c->Button->setEnabled(on);
    if (c->Label)
        c->Label->setEnabled(on);
    if (c->Widget)
        c->Widget->setEnabled(on);
    if (c->Timer) {
        // Enabling starts the timer only when it is not running, so a running timer keeps its
        // interval. Disabling stops it.
        if (on && !c->Timer->isActive())
            c->Timer->start();
        else if (!on)
            c->Timer->stop();
    }
}

bool ControlBoard::IsEnabled(MainControl control) const
{
    const Control* c = Find(control);
    if (c == nullptr)
        return false;
    // The first present slot answers, in the order action, button, label, widget, timer. A timer
    // counts as enabled while it runs.
    if (c->Action)
        return c->Action->isEnabled();
    if (c->Button)
        return c->Button->isEnabled();
    if (c->Label)
        return c->Label->isEnabled();
    if (c->Widget)
        return c->Widget->isEnabled();
    if (c->Timer)
        return c->Timer->isActive();
    return false;
}

void ControlBoard::SetVisible(MainControl control, bool on)
{
    const Control* c = Find(control);
    if (c == nullptr)
        return;
    // A command's button shows and hides with its action.
    if (c->Action) {
        c->Action->setVisible(on);
        return;
    }
    // A control inside a tool bar shows and hides only through the bar's action for it.
    for (QWidget* widget : {static_cast<QWidget*>(c->Button.data()),
                            static_cast<QWidget*>(c->Label.data()), c->Widget.data()}) {
        if (widget == nullptr)
            continue;
        const auto inBar = m_barActions.find(widget);
        if (inBar != m_barActions.end() && inBar->second)
            inBar->second->setVisible(on);
        else
            widget->setVisible(on);
    }
}

void ControlBoard::SetChecked(MainControl control, bool on)
{
    const Control* c = Find(control);
    if (c == nullptr)
        return;
    if (c->Action) {
        // An action is made checkable before checking it. A button is checked only if it is
        // already checkable.
        c->Action->setCheckable(true);
        c->Action->setChecked(on);
    } else if (c->Button && c->Button->isCheckable()) {
        c->Button->setChecked(on);
    }
}

void ControlBoard::SetDown(MainControl control, bool on)
{
    const Control* c = Find(control);
    // Without a registered button there is nothing to press down, even if an action exists.
    if (c == nullptr || !c->Button)
        return;
    // A grouped action releases the others of its group as it goes down; released directly,
    // the group is left with none down (the tutor's kind choice needs it).
    if (c->Action) {
        if (c->Action->isCheckable())
            c->Action->setChecked(on);
        return;
    }
    if (c->Button->isCheckable())
        c->Button->setChecked(on);
}

bool ControlBoard::IsDown(MainControl control) const
{
    const Control* c = Find(control);
    if (c == nullptr || !c->Button)
        return false;
    // A button bound to an action reports the action's checked state, because SetDown changes only
    // the action then.
    return c->Action ? c->Action->isChecked() : c->Button->isChecked();
}

void ControlBoard::SetText(MainControl control, const QString& text)
{
    const Control* c = Find(control);
    if (c == nullptr)
        return;
    // An action counts as the control's button only when the button's object name equals the
    // control's id, for example a tool button named like the control.
    const bool button = c->Button && c->Button->objectName() == ControlId(control);
    if (c->Action && button)
        // The button's caption; the menu entry keeps its text.
        c->Action->setIconText(text);
    else if (c->Action)
        c->Action->setText(text);
    else if (c->Button)
        c->Button->setText(text);
    if (c->Label)
        c->Label->setText(text);
}

QString ControlBoard::Text(MainControl control) const
{
    const Control* c = Find(control);
    if (c == nullptr)
        return {};
    const bool button = c->Button && c->Button->objectName() == ControlId(control);
    if (c->Action)
        return button ? c->Action->iconText() : c->Action->text();
    if (c->Button)
        return c->Button->text();
    if (c->Label)
        return c->Label->text();
    return {};
}

void ControlBoard::SetWidth(MainControl control, int width)
{
    const Control* c = Find(control);
    if (c == nullptr)
        return;
    // The button is preferred, then the label, then the plain widget.
    QWidget* widget = c->Button  ? static_cast<QWidget*>(c->Button)
                      : c->Label ? static_cast<QWidget*>(c->Label)
                                 : c->Widget.data();
    // A bevel is only a divider here, and the view's caption stands in the tool bar's row as
    // wide as its text: a designed width for either would push the bar apart.
    if (widget != nullptr && control != MainControl::Bevel1 && control != MainControl::Label1)
        widget->setMinimumWidth(width);
    // The designed width is kept even where it is not applied, so Width still reports it for
    // Bevel1 and Label1.
    if (widget != nullptr)
        widget->setProperty("designedWidth", width);
}

int ControlBoard::Width(MainControl control) const
{
    const Control* c = Find(control);
    if (c == nullptr)
        return 0;
    QWidget* widget = c->Button  ? static_cast<QWidget*>(c->Button)
                      : c->Label ? static_cast<QWidget*>(c->Label)
                                 : c->Widget.data();
    if (widget == nullptr)
        return 0;
    const QVariant designed = widget->property("designedWidth");
    // Without a stored designed width, the widget's current width is reported.
    return designed.isValid() ? designed.toInt() : widget->width();
}

QAbstractButton* ControlBoard::Button(MainControl control) const
{
    const Control* c = Find(control);
    return c != nullptr ? c->Button.data() : nullptr;
}

QAction* ControlBoard::Action(MainControl control) const
{
    const Control* c = Find(control);
    return c != nullptr ? c->Action.data() : nullptr;
}

QLabel* ControlBoard::Label(MainControl control) const
{
    const Control* c = Find(control);
    return c != nullptr ? c->Label.data() : nullptr;
}

// This looks a button up by its raw registered name, for names that are not MainControl values.
QAbstractButton* ControlBoard::Button(const QString& name) const
{
    const auto it = m_controls.find(name);
    return it == m_controls.end() ? nullptr : it->second.Button.data();
}

} // namespace pv
