#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QPushButton;

// The heading of a page: title, one-line subtitle and, at the right, in this order, "Export",
// "Import", the screen's extra buttons and one primary button. Each button exists only when the
// screen gives it something to do. One row from a window width of 650, stacked below. In a row,
// the buttons move under the title when the title would not keep its one-line width beside them.
class AppPageHeader final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppPageHeader)

public:
    AppPageHeader(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    QString title() const;
    QString subtitle() const;

    // The primary button (label default "Add New", icon default a plus sign).
    void setOnAction(std::function<void()> onAction, const QString& label = QStringLiteral("Add New"),
                     const QString& icon = QStringLiteral("add"));
    void setOnExport(std::function<void()> onExport);
    void setOnImport(std::function<void()> onImport);
    // The screen's own buttons, shown in this order between "Import" and the primary button
    // (the header takes ownership).
    void setExtraActions(const QList<QWidget*>& widgets);

    // The buttons as shown, in order.
    QList<QWidget*> buttons() const;
    QPushButton* exportButton() const { return _export; }
    QPushButton* importButton() const { return _import; }
    QPushButton* actionButton() const { return _action; }
    bool isStacked() const { return _stacked; }
    // True when the buttons are shown under the title (stacked, or wrapped in a narrow row).
    bool buttonsBelow() const { return _stacked || _wrapped; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void _watchWindow();
    void _arrange(bool stacked);
    bool _needsWrap(int width) const;
    void _styleButtons();

    QLabel* _title = nullptr;
    QLabel* _subtitle = nullptr;
    QPushButton* _export = nullptr;
    QPushButton* _import = nullptr;
    QPushButton* _action = nullptr;
    QList<QPointer<QWidget>> _extras;
    std::function<void()> _onExport;
    std::function<void()> _onImport;
    std::function<void()> _onAction;
    QString _actionIcon = QStringLiteral("add");
    QPointer<QWidget> _watched;
    bool _stacked = false;
    bool _arranged = false;
    // The layout and text scale the buttons were last styled for.
    std::optional<std::pair<bool, double>> _styledFor;
    bool _wrapped = false;
};
