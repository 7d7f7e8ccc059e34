#pragma once

#include <QString>

namespace ui {
class GridView;
}

// Narrows a grid to the rows that contain a typed text, and lifts it again.
class TGridSearchUtils
{
public:
    TGridSearchUtils() = delete;

    // Lifts the narrowing when the trimmed text is shorter than MinLength.
    static void ApplySearch(ui::GridView *AGrid, const QString &SearchText, int MinLength);
    // Clears only the find text; column filters stay.
    static void ClearSearch(ui::GridView *AGrid);
};
