// The main window's controls by name: each is registered once as an action, a tool button, a
// label, a widget or a timer (or several of these under one name), then enabled, shown,
// ticked, held down, captioned and sized by its MainControl. A command's button follows its
// action, and a control inside a tool bar shows and hides through the bar's action for it.
#pragma once

#include "shell/commands/MainControls.h"

#include <map>

#include <QPointer>
#include <QString>

class QAbstractButton;
class QAction;
class QLabel;
class QTimer;
class QWidget;

namespace pv {

class ControlBoard
{
public:
    /// The object name of a control.
    static QString ControlId(MainControl control);

    void Register(const QString& name, QAction* action);
    void Register(const QString& name, QAbstractButton* button);
    void Register(const QString& name, QLabel* label);
    void Register(const QString& name, QWidget* widget);
    void Register(const QString& name, QTimer* timer);
    /// widget stands in a tool bar as inBar: it shows and hides only through it.
    void SetBarAction(QWidget* widget, QAction* inBar) { m_barActions[widget] = inBar; }

    void SetEnabled(MainControl control, bool on);
    bool IsEnabled(MainControl control) const;
    void SetVisible(MainControl control, bool on);
    void SetChecked(MainControl control, bool on);
    void SetDown(MainControl control, bool on);
    bool IsDown(MainControl control) const;
    void SetText(MainControl control, const QString& text);
    QString Text(MainControl control) const;
    void SetWidth(MainControl control, int width);
    int Width(MainControl control) const;

    QAbstractButton* Button(MainControl control) const;
    /// The button registered under name; null for none.
    QAbstractButton* Button(const QString& name) const;
    QAction* Action(MainControl control) const;
    QLabel* Label(MainControl control) const;

private:
    struct Control
    {
        QPointer<QAction> Action;
        QPointer<QAbstractButton> Button;
        QPointer<QLabel> Label;
        QPointer<QWidget> Widget;
        QPointer<QTimer> Timer;
    };

    const Control* Find(MainControl control) const;

    std::map<QString, Control> m_controls;
    std::map<QWidget*, QPointer<QAction>> m_barActions;
};

} // namespace pv
