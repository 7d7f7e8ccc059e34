#pragma once

// The calculator strip's state, apart from its editors: the size text, the
// unit price, discount, VAT, quantity and the manual sales price, and the
// discounted price, sales price and net amount computed from them by the
// quote arithmetic. Every change recomputes once and tells its views once;
// the editors only mirror it.

#include "work/QuoteMath.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

// Program-wide flag that keeps the recalculation from running inside itself:
// set while a computation runs and while its views take the new values.
bool &FiyatHesaplaniyor();

// An amount or total the exact decimals or the footer cannot hold.
QString TooLargeMessage();

// The list cell a unit price was taken from: the list's table, the row's ID
// and the field, with the value the strip holds for it and whether that
// value is the stored one (not a typed, pasted or planned price not saved).
struct TPriceSource
{
    QString table;
    QVariant rowId;
    QString field;
    QVariant value;
    bool saved = true;

    bool isValid() const { return !table.isEmpty() && rowId.isValid() && !field.isEmpty(); }
    bool sameCell(const TPriceSource &other) const
    {
        return table == other.table && field == other.field && rowId == other.rowId;
    }
    bool sameRow(const QString &otherTable, const QVariant &otherRow) const
    {
        return isValid() && table == otherTable && rowId == otherRow;
    }
};

class TQuoteStrip : public QObject
{
    Q_OBJECT

public:
    // The initial values of the strip.
    static constexpr double InitialDiscount = 20;
    static constexpr double InitialVat = 20;
    static constexpr double InitialQuantity = 1;

    explicit TQuoteStrip(QObject *parent = nullptr);

    // Inputs. A NULL value is an emptied editor and counts as 0. Each input
    // is held at the decimals the arithmetic uses (unit price 4, discount 2,
    // VAT 4, quantity 2), so what an editor shows is what is computed.
    QString sizeText() const { return m_sizeText; }
    QVariant unitPrice() const { return m_unitPrice; }
    QVariant discount() const { return m_discount; }
    QVariant vat() const { return m_vat; }
    QVariant quantity() const { return m_quantity; }
    bool manualSalesPrice() const { return m_manual; }

    // Results; NULL while the amounts cannot be computed (out of range).
    QVariant discountedPrice() const;
    // The typed sales price while it is manual, otherwise the computed one.
    QVariant salesPrice() const;
    QVariant netAmount() const;
    const TQuoteResult &result() const { return m_result; }

    void setSizeText(const QString &text);
    void setUnitPrice(const QVariant &value);
    void setDiscount(const QVariant &value);
    void setVat(const QVariant &value);
    void setQuantity(const QVariant &value);
    // Turning it on keeps the sales price shown until another is typed;
    // turning it off computes it again from P and the VAT.
    void setManualSalesPrice(bool on);
    // Taken only while the sales price is manual.
    void setSalesPrice(const QVariant &value);

    // The one cell the unit price comes from; invalid while there is none
    // (nothing chosen yet, or a price given directly).
    const TPriceSource &source() const { return m_source; }
    // What the strip tells about its price beyond the editors: that it
    // followed a change of its cell, or lost it. Empty otherwise.
    QString note() const { return m_note; }

    // A price cell taken into the strip: the size text and the unit price
    // from the cell's value (0 when empty), as one change. A manual sales
    // price belongs to the cell it was typed for and ends with another one.
    void takePrice(const QString &sizeText, const TPriceSource &source);
    // A size cell taken: the size text changes; the price stays only when
    // the cell lies in the price's own row, otherwise it is cleared.
    void takeSize(const QString &sizeText, bool samePriceRow);
    // The price cell's value changed in its list: the strip follows it,
    // and the size text when the row names itself (a material renamed).
    void followSource(const QVariant &value, bool saved,
                      const std::optional<QString> &sizeText = std::nullopt);
    // The price cell's row left its list: no price until another is chosen.
    void dropSource();
    // A new quotation: no size, no price, the given rates, quantity 1,
    // computed sales price.
    void reset(const QVariant &discount, const QVariant &vat);

    // The line "Teklife Ekle" adds, or why it is refused.
    struct TLine
    {
        QString message; // empty: the line may be added
        QString ebat;    // the size text as shown, untrimmed
        double satisFiyat = 0;
        double miktar = 0;
        double netTutar = 0;
        TPriceSource source; // the cell the price came from
    };
    TLine line() const;

    // How often cells were taken and amounts computed, for measuring.
    int transfers() const { return m_transfers; }
    int computations() const { return m_computations; }

signals:
    // Once per change, after the amounts are computed.
    void changed();

private:
    // Recomputes and notifies once, unless a computation is running.
    void update();
    static QVariant normalised(const QVariant &value, int decimals);
    // The unit price a cell's value gives: 0 for an empty cell.
    static QVariant priceOf(const QVariant &value);
    void endManualSalesPrice();

    QString m_sizeText;
    QVariant m_unitPrice = 0.0;
    QVariant m_discount = InitialDiscount;
    QVariant m_vat = InitialVat;
    QVariant m_quantity = InitialQuantity;
    bool m_manual = false;
    QVariant m_typedSales = 0.0;
    TQuoteResult m_result;
    TPriceSource m_source;
    // A size of another row was taken after the price: none until a price
    // cell is chosen.
    bool m_needsPrice = false;
    QString m_note;
    int m_transfers = 0;
    int m_computations = 0;
};
