#pragma once

// A field that never hides part of its value: a layout gives it at least the room of the widest
// text it has shown, so that a value is read whole (a number cut on the left would read as another
// number) and the field does not change its width back and forth as the records go by.

#include <QLineEdit>

namespace platform {

class WholeTextEdit : public QLineEdit {
public:
    explicit WholeTextEdit(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The width the field needs to show this text whole, frame and margins included.
    int WidthFor(const QString& text) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void takeText(const QString& text);

    int widest_ = 0;
};

// The width any line edit needs to show this text whole, frame and margins included.
int WidthForText(const QLineEdit& edit, const QString& text);

} // namespace platform
