#pragma once

#include "core/students/CertificateTemplate.h"
#include "widgets/frame/ModulePage.h"

#include <array>

class JsonComboBox;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class CertificateSampleSheet;
class StudentsScreen;

// The certificate template designer: a tab per certificate type, the settings column (paper,
// background, margins, typography, variables) and the body editor or the sample sheet. Edits
// live as long as the screen; "Save Template" keeps the template in the local cache, where the
// designer finds it again after a restart.
class CertTemplatesPage final : public ModulePage<StudentsScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CertTemplatesPage)
public:
    explicit CertTemplatesPage(StudentsScreen& screen);

    void reload() override;

    // "tc" or "cc".
    QString type() const { return _type; }
    void chooseType(const QString& type);
    void setViewMode(const QString& mode);
    const CertificateTemplate& current() const;
    // Builds what is not built yet.
    QPlainTextEdit* editor() const;
    // The toolbar's and the palette's edits of the body.
    void insertTag(const QString& tag);
    void insertVariable(const QString& variable);
    // Keeps the shown template in the local cache; false (with a notification) when it cannot.
    bool save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Built after the first frame, one step a frame: the settings column's first sections, its
    // other sections, the editor and sample sheet, then the template shown in them.
    static constexpr int kBuildSteps = 4;
    void _buildStep();
    // Builds the remaining steps at once (what reads or shows the template calls it).
    void _ensureBuilt() const;
    // The tabs, the card's title and the view buttons.
    void _showHead();

    struct Slot {
        CertificateTemplate design;
        bool caretPlaced = false;
    };

    QWidget* _buildTabs();
    QWidget* _buildCard();
    void _buildConfigTop();
    void _buildConfigRest();
    QWidget* _buildRight();
    QWidget* _section(const QString& icon, const QString& title, QWidget* content);
    void _rebuildPalette();
    void _show();
    Slot& _slot();
    const Slot& _slot() const;
    void _selection(int* start, int* end) const;
    void _applyEdit(const CertificateTemplate::Edit& edit);

    std::array<Slot, 2> _slots;
    QString _type = QStringLiteral("tc");
    bool _loading = false;
    int _built = 0;
    bool _building = false;
    QBoxLayout* _bodyRow = nullptr;
    QVBoxLayout* _configColumn = nullptr;

    QPushButton* _tabTc = nullptr;
    QPushButton* _tabCc = nullptr;
    QLabel* _cardTitle = nullptr;
    QPushButton* _editorButton = nullptr;
    QPushButton* _previewButton = nullptr;
    QComboBox* _paper = nullptr;
    QWidget* _customSize = nullptr;
    QLineEdit* _width = nullptr;
    QLineEdit* _height = nullptr;
    QLineEdit* _marginTop = nullptr;
    QLineEdit* _marginBottom = nullptr;
    QLineEdit* _marginLeft = nullptr;
    QLineEdit* _marginRight = nullptr;
    QComboBox* _font = nullptr;
    QComboBox* _size = nullptr;
    QComboBox* _spacing = nullptr;
    QVBoxLayout* _palette = nullptr;
    QStackedWidget* _modes = nullptr;
    QPlainTextEdit* _editor = nullptr;
    CertificateSampleSheet* _sample = nullptr;
    QPushButton* _save = nullptr;
};
