/*
 * Declares a class and a struct that mix names with and without an underscore across their access
 * sections. Each declaration's position matters, since an offence is reported with its line.
 */
#pragma once

#include <QObject>

#include <functional>

// Made to break the naming rule: naming_check must report exactly the lines of breaking.expected.
class Breaking final : public QObject {
    Q_OBJECT

public:
    explicit Breaking(QObject* parent = nullptr);
    ~Breaking() override;
    int count() const { return _count; }
    void _exposed();
    bool operator==(const Breaking& other) const;
    int _publicData = 0;

Q_SIGNALS:
    void changed();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // The nested type has its own access, public by default, although it sits in a private
    // section.
    struct Entry {
        int value = 0;
        int _hidden = 0;
    };
    static constexpr int kLimit = 3;
    void arrange();
    std::function<void(int)> _onDone;
    std::function<void(int)> onFail;
    int _count = 0;
    int total = 0;
    Entry _entries[2]{};
    void placeEveryColumnOfTheWholeTable(int widthOfTheWholeTable, int heightOfTheWholeTable,
                                         int spacingBetween);
};

// A struct starts out public, so the rule flips only after the private label.
struct Plain {
    int value = 0;
    int _marker = 0;

private:
    int kept = 0;
};
