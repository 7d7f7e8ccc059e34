#pragma once

#include "fmt/DisplayFormat.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

#include <functional>
#include <optional>

namespace ui {

// Font and colours for a part of a grid (cells of a column, the header, the
// selected row). Unset members leave the grid's own look in place.
struct GridStyle
{
    std::optional<QFont> font;
    QColor textColor;  // invalid = unset
    QColor background; // invalid = unset

    bool isEmpty() const { return !font && !textColor.isValid() && !background.isValid(); }
    bool operator==(const GridStyle &other) const = default;
};

struct GridColumn;

// Replaces the text a cell would show; row is the data-set row.
using DisplayTextHook =
    std::function<QString(const GridColumn &column, int row, const QString &text)>;
// The look of one cell over the column's content style: members it sets win.
using CellStyleHook = std::function<GridStyle(const GridColumn &column, int row)>;
// An icon shown before a cell's text; a null icon shows none.
using DecorationHook = std::function<QIcon(const GridColumn &column, int row)>;

// One column of a GridView. A plain value: build a list of them and hand it
// to GridView::setColumns(); change one later through the GridView setters.
struct GridColumn
{
    enum class Kind {
        Text,   // the value as text, or formatted when displayFormat is set
        Number, // formatted with displayFormat, edited with a NumberEdit
        Check,  // a check mark: ticked when the value is 1, not for 0 or NULL
    };
    enum class Summary { None, Sum, Count };

    QString name;      // objectName-like identity, e.g. "grUsersDBTableView1EKLE"
    QString fieldName; // bound field; empty makes an unbound filler column
    QString caption;
    int width = 80;
    int minWidth = 10;
    bool visible = true;
    Kind kind = Kind::Text;
    // Cell alignment; 0 picks left for text, right for numbers, centre for checks.
    Qt::Alignment alignment = {};
    Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    fmt::DisplayFormat displayFormat;
    // Decimals the cell editor accepts; -1 takes those of displayFormat.
    int editDecimals = -1;
    bool editable = false;
    GridStyle contentStyle;
    DisplayTextHook displayTextHook;
    CellStyleHook cellStyleHook;
    DecorationHook decorationHook;

    bool focusable = true;
    bool sortable = true;
    bool filterable = true;
    bool groupable = true; // kept for the windows' settings; no grouping panel
    bool movable = true;
    bool resizable = true;

    Summary summary = Summary::None;
    fmt::DisplayFormat summaryFormat;
    // Sum only: adds the values of the rows shown itself (e.g. exactly in
    // cents) instead of in double arithmetic; NULL shows an empty summary.
    std::function<QVariant(const QList<QVariant> &values)> sumHook;

    bool isBound() const { return !fieldName.isEmpty(); }
    Qt::Alignment effectiveAlignment() const
    {
        if (alignment)
            return (alignment & Qt::AlignVertical_Mask) ? alignment : alignment | Qt::AlignVCenter;
        switch (kind) {
        case Kind::Number:
            return Qt::AlignRight | Qt::AlignVCenter;
        case Kind::Check:
            return Qt::AlignCenter;
        case Kind::Text:
            break;
        }
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
};

} // namespace ui
