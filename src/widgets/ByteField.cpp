/*
 * Keeps a field's original bytes beside its text in two dynamic properties, and tells an untouched
 * field from an edited one by comparing its text with the text first shown.
 */
#include "widgets/ByteField.h"

#include "widgets/QtText.h"

#include <QLineEdit>
#include <QVariant>

namespace cartolux {

namespace {

constexpr const char* kBytesProperty = "cartoluxBytes";
constexpr const char* kShownProperty = "cartoluxShown";

} // namespace

void SetFieldBytes(QLineEdit* field, const std::string& bytes) {
    field->setText(ReadableText(bytes));
    field->setProperty(kBytesProperty, QByteArray::fromStdString(bytes));
    // Taken back from the field, as a line edit may change what it is given, for example by
    // cutting it to its maximum length.
    field->setProperty(kShownProperty, field->text());
}

std::string FieldBytes(const QLineEdit* field) {
    const QVariant shown = field->property(kShownProperty);
    if (shown.isValid() && shown.toString() == field->text())
        return field->property(kBytesProperty).toByteArray().toStdString();
    return field->text().toStdString();
}

} // namespace cartolux
