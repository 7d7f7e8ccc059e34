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

    // A grid cell taken into the strip: the size text and, for a price cell,
    // the unit price, as one change.
    void takeCell(const QString &sizeText, std::optional<double> unitPrice);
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

    QString m_sizeText;
    QVariant m_unitPrice = 0.0;
    QVariant m_discount = InitialDiscount;
    QVariant m_vat = InitialVat;
    QVariant m_quantity = InitialQuantity;
    bool m_manual = false;
    QVariant m_typedSales = 0.0;
    TQuoteResult m_result;
    int m_transfers = 0;
    int m_computations = 0;
};
