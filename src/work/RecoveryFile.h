#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

// The unsaved work the program writes when a signal ends it, and reads back
// at the next start: the quotation's lines with its header, and the price
// cells typed but not saved, each with the value it had when it was loaded.
// Plain UTF-8 text, one record a line, fields tab-separated; a backslash
// escapes a tab, a line break, a backslash itself, and "\N" stands for an
// empty (NULL) value.
struct TRecoveryPriceEdit
{
    QString List;     // the table of the tab, e.g. ZLV_KPROFIL
    qint64 RowId = 0; // the row's ID
    QString Field;    // the price column, e.g. HR_200
    QVariant Old;     // as loaded; null for an empty cell
    QVariant New;     // as typed; null for a cleared cell
};

struct TRecoveryWork
{
    QDateTime Written;
    // The quotation: header values by name (title, number, revision, ...).
    QList<std::pair<QString, QString>> Header;
    // Its lines, each a list of field name and value (null: empty).
    QList<QList<std::pair<QString, QVariant>>> Lines;
    QList<TRecoveryPriceEdit> PriceEdits;

    bool IsEmpty() const { return Lines.isEmpty() && PriceEdits.isEmpty(); }
    QString HeaderValue(const QString &Name) const;
};

QByteArray WriteRecoveryText(const TRecoveryWork &Work);
// The work a text holds; nothing when it is not such a file, or damaged
// (a line that does not read stops the whole file: half of a quotation
// brought back would look complete).
std::optional<TRecoveryWork> ReadRecoveryText(const QByteArray &Text);
