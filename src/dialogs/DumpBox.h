#pragma once

#include <QPlainTextEdit>

namespace cartolux {

// The locked, wrapping box that shows the first bytes of a file. The document turns a carriage
// return into a line break and a no-break space into a blank, so the exact text is kept here.
class DumpBox final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit DumpBox(QWidget* parent);

    void setText(const QString& text);
    const QString& text() const { return text_; }

private:
    QString text_;
};

} // namespace cartolux
