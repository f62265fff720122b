/*
 * Supplies Qt with the program's own accessible interfaces and passes on the accessibility events
 * the program raises. A factory, installed once, builds adapters for clickable labels and reading
 * bars, and a plain QAccessibleWidget for any widget that carries the role property. The adapters
 * keep no state: each query reads role, name, state, value or actions from the widget at that
 * moment. Events the program raises itself go through announce, which hands them first to the
 * optional watcher and then to Qt. Name and description changes, which Qt raises on its own, reach
 * only the watcher.
 */
#include "platform/Accessibility.h"

#include "platform/ClickableLabel.h"
#include "platform/ReadingBar.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// A clickable label: a readout, a caption or an indicator that acts as a button. Its role
// and checked state are the label's; its one action, "Press", does what a click does.
class ClickableLabelAccessible : public QAccessibleWidget {
public:
    // The base is given the role at construction, but role() is overridden below, so a later
    // change of the label's role is still reported.
    explicit ClickableLabelAccessible(ClickableLabel* label) : QAccessibleWidget(label, label->accessibleRole()) {}

    QAccessible::Role role() const override { return label()->accessibleRole(); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = label()->accessibleName();
            // With no accessible name set, the shown text is spoken instead: a readout showing
            // "145 W" with an empty name is read as "145 W".
            return name.isEmpty() ? label()->text() : name;
        }
        if (t == QAccessible::Accelerator)
            return label()->keyBinding();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // A label that is neither a radio button nor a check box keeps the base's state untouched.
        if (label()->isCheckable()) {
            state.checkable = true;
            state.checked = label()->isChecked();
        }
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            label()->click();
    }
    QString localizedActionDescription(const QString& actionName) const override
    {
        // Without a description of its own, the action gets Qt's default description.
        if (actionName == pressAction() && !label()->accessibleDescription().isEmpty())
            return label()->accessibleDescription();
        return QAccessibleWidget::localizedActionDescription(actionName);
    }
    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        // No binding gives an empty list, not a list holding one empty string.
        if (actionName == pressAction() && !label()->keyBinding().isEmpty())
            return {label()->keyBinding()};
        return {};
    }

private:
    // The cast holds because the only constructor takes a ClickableLabel and the factory builds
    // this class only for one.
    ClickableLabel* label() const { return static_cast<ClickableLabel*>(widget()); }
};

// A bar that shows a reading: its value and text are the reading (watts), not the drawn
// position; its only actions are the steps it was given, which really change the reading.
class ReadingBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ReadingBarAccessible(ReadingBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Without this branch assistive technology would find no value interface and could not
        // read the reading as a number.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return bar()->readingText();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return bar()->readingValue(); }
    // A reading of the rig: what an assistive technology writes here changes nothing.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return bar()->readingMaximum(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    // A bar without steps offers no actions, so assistive technology shows no increase or decrease
    // for it.
    QStringList actionNames() const override
    {
        QStringList names;
        if (bar()->hasSteps())
            names << increaseAction() << decreaseAction();
        return names;
    }
    void doAction(const QString& actionName) override
    {
        // Any name other than increase or decrease is ignored.
        if (actionName == increaseAction())
            bar()->stepUp();
        else if (actionName == decreaseAction())
            bar()->stepDown();
    }
    QString localizedActionDescription(const QString& actionName) const override
    {
        if (actionName == increaseAction())
            return bar()->stepUpDescription();
        if (actionName == decreaseAction())
            return bar()->stepDownDescription();
        return QAccessibleWidget::localizedActionDescription(actionName);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    ReadingBar* bar() const { return static_cast<ReadingBar*>(widget()); }
};

std::function<void(QAccessibleEvent*)>& eventWatcher()
{
    // One watcher for the whole program, empty until watchAccessibleEvents sets one.
    static std::function<void(QAccessibleEvent*)> watcher;
    return watcher;
}

// The event is built only when a watcher is set, and it goes to the watcher alone, not to Qt.
void watch(QWidget* widget, QAccessible::Event type)
{
    if (eventWatcher()) {
        QAccessibleEvent event(widget, type);
        eventWatcher()(&event);
    }
}

QAccessibleInterface* panelAccessibleFactory(const QString& className, QObject* object)
{
    // Asked once per class from the object's own upwards: answered for its own class only.
    if (!object || !object->isWidgetType() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    // Labels and bars get their adapters whatever their role; any other widget is answered only
    // when its role property was set before this query.
    if (auto* label = qobject_cast<ClickableLabel*>(object))
        return new ClickableLabelAccessible(label);
    if (auto* bar = qobject_cast<ReadingBar*>(object))
        return new ReadingBarAccessible(bar);
    const QVariant role = object->property(kAccessibleRoleProperty);
    if (role.isValid())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Role(role.toInt()));
    // Returning null lets Qt go on asking for the base classes and in the end use its own
    // interface.
    return nullptr;
}

} // namespace

void installAccessibleFactory()
{
    // The flag makes every call after the first return before installing the factory again.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(panelAccessibleFactory);
}

// Qt raises the change event itself.
void setSpokenName(QWidget* widget, const QString& name)
{
    // Unchanged text returns here, so the watcher sees no event for it.
    if (widget->accessibleName() == name)
        return;
    widget->setAccessibleName(name);
    watch(widget, QAccessible::NameChanged);
}

void setSpokenDescription(QWidget* widget, const QString& description)
{
    if (widget->accessibleDescription() == description)
        return;
    widget->setAccessibleDescription(description);
    watch(widget, QAccessible::DescriptionChanged);
}

void announce(QAccessibleEvent* event)
{
    if (eventWatcher())
        eventWatcher()(event);
    QAccessible::updateAccessibility(event);
}

void watchAccessibleEvents(std::function<void(QAccessibleEvent*)> watcher)
{
    eventWatcher() = std::move(watcher);
}

void notifyCheckedChanged(QWidget* widget)
{
    // Only the checked bit is set in the change mask; assistive technology then reads the new
    // value from the adapter's state().
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(widget, changed);
    announce(&event);
}
