// Windows are Qt Designer forms compiled into the program's resources and
// built at run time, so every control carries its name as its objectName.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zorvek {

// Makes the program's forms and pictures (":/forms", ":/images") readable.
void EnsureUiResources();

// Builds the form at `resource` (":/forms/..."). When `makeTop` is given, it
// makes the form's top-level widget in place of the plain class the form names.
// Returns nullptr when the form cannot be read.
QWidget* LoadForm(const QString& resource, const std::function<QWidget*()>& makeTop = {});

}  // namespace zorvek
