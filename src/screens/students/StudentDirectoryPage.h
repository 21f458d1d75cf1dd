#pragma once

#include "core/json/Json.h"
#include "core/students/StudentFilter.h"
#include "core/utils/PreparedValue.h"
#include "screens/students/ChoiceEntries.h"
#include "widgets/frame/ModulePage.h"

#include <cstddef>
#include <optional>
#include <vector>

class AppErpTable;
class JsonComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class StudentsScreen;

// The student directory: the working-session banner, the cross-session alert, the filter panel,
// the bulk promotion drawer and the registry table, under the page header with its print, export
// and admission buttons.
class StudentDirectoryPage final : public ModulePage<StudentsScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentDirectoryPage)
public:
    explicit StudentDirectoryPage(StudentsScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;

    AppErpTable* table() const { return _table; }
    // Positions in the store's list of the rows listed now.
    const std::vector<int>& listedRows() const { return _listed; }

    void exportCsv();
    // The printable directory of the rows listed now.
    void showPrintDirectory();
    void showAdmissionDialog();
    void executePromotion();

private:
    QWidget* _buildBanner();
    QWidget* _buildAlert();
    QWidget* _buildFilterPanel();
    // Made the first time a student is ticked.
    QWidget* _buildDrawer();
    void _buildTable();

    // Filters the store's list with the screen's state and shows the rows; `narrowing`: the new
    // criteria only narrow the last ones, so only the rows listed now are tested.
    void _applyFilter(bool narrowing);
    void _showParts();
    void _reloadBanner();
    void _showBanner();
    void _reloadAlert();
    void _reloadPanel();
    void _reloadDrawer();
    void _setSearch(const QString& query);
    void _switchSession(const Json& id);
    void _toggle(const Json& id);
    void _confirmDelete(const Json& record);
    void _openCollectFee(const Json& record);
    Json _workingSessionId() const;

    // The banner's session in the sessions list it was read from, and the working session's id.
    struct BannerPick {
        JsonPtr sessions;
        std::optional<std::size_t> position;
        Json workingId;
    };

    StudentFilter _filter;
    StudentFilter::Criteria _shownCriteria;
    std::vector<int> _listed;
    bool _hasShown = false;

    AppErpTable* _table = nullptr;
    QLabel* _bannerName = nullptr;
    QLabel* _bannerCount = nullptr;
    JsonComboBox* _bannerSessions = nullptr;
    QFrame* _alert = nullptr;
    QLabel* _alertHeading = nullptr;
    QLabel* _alertText = nullptr;
    QPushButton* _alertSwitch = nullptr;
    Json _alertSessionId;
    QLineEdit* _search = nullptr;
    JsonComboBox* _classFilter = nullptr;
    JsonComboBox* _statusFilter = nullptr;
    QPushButton* _reset = nullptr;
    QVBoxLayout* _column = nullptr;
    QFrame* _drawer = nullptr;
    QLabel* _drawerText = nullptr;
    JsonComboBox* _targetSession = nullptr;
    JsonComboBox* _targetClass = nullptr;
    JsonComboBox* _targetSection = nullptr;
    QPushButton* _promote = nullptr;
    bool _filling = false;
    // The entries of the session switch and the class filter, made off the UI thread for a whole
    // school's lists; the drop-downs are filled again only when what they show changes.
    ChoiceEntries _sessionChoices;
    ChoiceEntries _classChoices;
    // Read from the sessions and the stored choice of a working session, off the UI thread for a
    // whole school's sessions, and again only when one of them is another.
    PreparedValue<BannerPick> _banner;
};
