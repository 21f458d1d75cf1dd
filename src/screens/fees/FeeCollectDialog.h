#pragma once

class AppModalDialog;
class SchoolDataProvider;
class QWidget;

// The dialog that records one fee payment: the student typed by admission number or exact name
// (looked up in the store's students), fee head, due, fine, discount, the amount paid (proposed as
// due + fine − discount while those change), payment mode and remarks. Confirm checks the form,
// then sends the receipt through the store with a unique receipt number.
namespace FeeCollectDialog {

AppModalDialog* show(QWidget* context, SchoolDataProvider& store);

} // namespace FeeCollectDialog
