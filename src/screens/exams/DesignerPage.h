#pragma once

#include "core/json/Json.h"
#include "screens/exams/ExamsPage.h"

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

class ChipGroup;
class DesignerCanvas;
class LoadFailureBanner;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
struct MarksheetState;

// The mark sheet designer: the school default or a class's design is loaded, edited in the
// settings panel beside a live sample sheet, previewed and printed through Qt's print preview,
// and saved or reset on the server (never queued).
class DesignerPage final : public ExamsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesignerPage)
public:
    explicit DesignerPage(ExamsScreen& screen);
    ~DesignerPage() override = default;

    void reload() override;
    DesignerCanvas* canvas() const { return _canvas; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> _load(std::optional<qint64> classId);
    void _startLoad(std::optional<qint64> classId);
    QCoro::Task<void> _save();
    void _confirmReset();
    void _openPreview();
    void _changed();
    void _syncControls();
    void _rebuildChips();
    // Made in `parent` (its card) before their parts, so that no styled part is polished twice.
    QWidget* _buildPanel(QWidget* parent);
    QWidget* _buildToolbar(QWidget* parent);

    MarksheetState* const _state;
    std::vector<std::function<void()>> _sync;

    QLabel* _loading = nullptr;
    LoadFailureBanner* _failure = nullptr;
    QWidget* _content = nullptr;
    ChipGroup* _chips = nullptr;
    QString _chipsKey;
    // The view and class list the chips were last made from.
    JsonPtr _chipsView;
    JsonPtr _chipsClasses;
    bool _asked = false; // a load has been started
    QLabel* _configuring = nullptr;
    QLabel* _tag = nullptr;
    QPushButton* _reset = nullptr;
    QLabel* _cardTitle = nullptr;
    QPushButton* _splitButton = nullptr;
    QPushButton* _realButton = nullptr;
    QWidget* _panel = nullptr;
    QWidget* _toolbar = nullptr;
    QLabel* _sizeLine = nullptr;
    QCheckBox* _guides = nullptr;
    QPushButton* _zoomText = nullptr;
    DesignerCanvas* _canvas = nullptr;
    QPushButton* _saveButton = nullptr;
    QWidget* _customSize = nullptr;
    QPushButton* _upload = nullptr;
    QWidget* _stationery = nullptr;
};
