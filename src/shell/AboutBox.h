#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace cartolux {

// Form2: the program's name, version, rights notice and contact address.
class AboutBox final : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent);

private:
    QLabel* Picture1;
    QPushButton* Command1;

    void Command1_Click();
    QLabel* addLine(const QString& text, int top);
};

} // namespace cartolux
