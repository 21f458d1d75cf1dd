#pragma once

#include "core/json/Json.h"
#include "core/utils/PreparedValue.h"
#include "screens/exams/ExamsPage.h"
#include "widgets/forms/ChipGroup.h"

#include <QCoroTask>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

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
    // The class chips of an answer and a class list, and what tells them apart; a whole school's
    // are made on a preparation thread.
    struct ClassChips {
        QString key;
        std::vector<ChipGroup::Choice> choices;
    };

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
    QWidget* _buildToolbar(QWidget* parent);
    // The settings column's sections, each built by one part into `_panelColumn`.
    std::vector<std::function<void()>> _panelParts();
    // The design card's inner parts (the sample sheet, then the settings a few sections at a time)
    // are built one part a frame after the first, before and after the design is shown.
    void _queueDesign();
    // Builds the next part and shows the design in its controls; true once all are built.
    bool _buildDesignStep();
    void _buildDesignLater();
    // The panel, toolbar and save button follow the state once they are built.
    void _showDesignControls();

    MarksheetState* const _state;
    std::vector<std::function<void()>> _sync;

    QLabel* _loading = nullptr;
    LoadFailureBanner* _failure = nullptr;
    QWidget* _content = nullptr;
    ChipGroup* _chips = nullptr;
    PreparedValue<ClassChips> _classChips;
    QString _chipsKey;
    std::shared_ptr<const ClassChips> _chipsShown;
    bool _asked = false; // a load has been started
    QLabel* _configuring = nullptr;
    QLabel* _tag = nullptr;
    QPushButton* _reset = nullptr;
    QLabel* _cardTitle = nullptr;
    QPushButton* _splitButton = nullptr;
    QPushButton* _realButton = nullptr;
    QWidget* _design = nullptr;
    QBoxLayout* _split = nullptr;
    QVBoxLayout* _panelColumn = nullptr;
    std::deque<std::function<void()>> _designParts;
    bool _designQueued = false;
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
