/*
 * Holds the inputs of the calculator strip, has ComputeQuote work out the amounts and reports
 * through changed(). A setter normalises its value, drops out when nothing differs, and otherwise
 * stores it and calls update(). Taking, following or losing a price cell changes several fields
 * first and then notifies once. The source cell, the price, the manual state and the note belong
 * together, so whatever clears the source also settles the others. line() reads the finished state
 * and either gives a quote line or the reason for refusing it.
 */
#include "work/QuoteStrip.h"

#include "work/PasteParser.h"

#include <QLocale>
#include <QScopeGuard>

#include <cmath>

QString TooLargeMessage()
{
    return QStringLiteral("Tutar çok büyük.");
}

// Returned by reference to a single static, so all strips share the flag and callers can set it.
bool &FiyatHesaplaniyor()
{
    static bool busy = false;
    return busy;
}

namespace {

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

double numberOf(const QVariant &v)
{
    return isNull(v) ? 0.0 : v.toDouble();
}

// NULL and 0 differ here although both compute as 0, so emptying an editor that held 0 still
// counts as a change.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (isNull(a) || isNull(b))
        return isNull(a) == isNull(b);
    return a.toDouble() == b.toDouble();
}

} // namespace

TQuoteStrip::TQuoteStrip(QObject *parent)
    : QObject(parent)
{
    update();
}

// Gives back the decimal the arithmetic will use: 1.005 at 2 decimals becomes 1.01. Text that is
// no number, NaN and infinities become NULL, which later counts as 0.
QVariant TQuoteStrip::normalised(const QVariant &value, int decimals)
{
    if (isNull(value))
        return QVariant();
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return QVariant();
    // Beyond the arithmetic's range the value stays as given: the amounts
    // then show as not computable rather than as another number.
    const std::optional<qint64> units = DecimalUnits(d, decimals);
    if (!units)
        return d;
    // Indexed by decimals, so this table must grow before an input is held at more than 4.
    static constexpr double scale[] = {1, 10, 100, 1000, 10000};
    return double(*units) / scale[decimals] + 0.0;
}

void TQuoteStrip::setSizeText(const QString &text)
{
    if (text == m_sizeText)
        return;
    m_sizeText = text;
    // The size text enters no amount: nothing to compute.
    emit changed();
}

void TQuoteStrip::setUnitPrice(const QVariant &value)
{
    // The editor echoes every price the strip took; only another value is
    // a price given directly, which comes from no cell.
    const QVariant v = normalised(value, UnitPriceDecimals);
    if (sameValue(v, m_unitPrice))
        return;
    m_unitPrice = v;
    m_source = TPriceSource();
    m_needsPrice = false;
    m_note.clear();
    update();
}

void TQuoteStrip::setDiscount(const QVariant &value)
{
    const QVariant v = normalised(value, DiscountDecimals);
    if (sameValue(v, m_discount))
        return;
    m_discount = v;
    update();
}

void TQuoteStrip::setVat(const QVariant &value)
{
    const QVariant v = normalised(value, VatDecimals);
    if (sameValue(v, m_vat))
        return;
    m_vat = v;
    update();
}

void TQuoteStrip::setQuantity(const QVariant &value)
{
    const QVariant v = normalised(value, QuantityDecimals);
    if (sameValue(v, m_quantity))
        return;
    m_quantity = v;
    update();
}

void TQuoteStrip::setManualSalesPrice(bool on)
{
    if (on == m_manual)
        return;
    // Must be read before m_manual is set: from then on salesPrice() returns m_typedSales itself,
    // and the computed price on display would be lost.
    if (on)
        m_typedSales = salesPrice();
    m_manual = on;
    update();
}

void TQuoteStrip::setSalesPrice(const QVariant &value)
{
    // While the price is computed, an editor writing it back must not turn it into a typed one.
    if (!m_manual)
        return;
    const QVariant v = normalised(value, SalesPriceDecimals);
    if (sameValue(v, m_typedSales))
        return;
    m_typedSales = v;
    update();
}

QVariant TQuoteStrip::priceOf(const QVariant &value)
{
    if (isNull(value) || value.toString().isEmpty())
        return 0.0;
    return normalised(value.toDouble(), UnitPriceDecimals);
}

// Does not recompute: the caller has to run update() afterwards.
void TQuoteStrip::endManualSalesPrice()
{
    m_manual = false;
    m_typedSales = 0.0;
}

void TQuoteStrip::takePrice(const QString &sizeText, const TPriceSource &source)
{
    ++m_transfers;
    const QVariant price = priceOf(source.value);
    // The comparisons with the old state have to come before the assignments below. Taking the
    // same cell again keeps a typed sales price, even if the cell's value has changed.
    const bool otherCell = !source.sameCell(m_source);
    const bool manualEnds = m_manual && otherCell;
    const bool noteEnds = !m_note.isEmpty();
    const bool priceChanged = !sameValue(price, m_unitPrice);
    m_source = source;
    m_needsPrice = false;
    m_note.clear();
    if (manualEnds)
        endManualSalesPrice();
    // Nothing the amounts or the size text depend on has changed, so views hear of it only if a
    // note went away. Another cell with equal price and size thus replaces the source silently.
    if (!priceChanged && !manualEnds && sizeText == m_sizeText) {
        if (noteEnds)
            emit changed();
        return;
    }
    m_sizeText = sizeText;
    m_unitPrice = price;
    if (priceChanged || manualEnds)
        update();
    else
        emit changed();
}

void TQuoteStrip::takeSize(const QString &sizeText, bool samePriceRow)
{
    ++m_transfers;
    if (samePriceRow) {
        setSizeText(sizeText);
        return;
    }
    // Another row's size names another item: the price chosen before is
    // not its price.
    const bool hadPrice = m_source.isValid() || !sameValue(m_unitPrice, 0.0) || m_manual;
    m_sizeText = sizeText;
    m_source = TPriceSource();
    // Makes line() refuse until a price is chosen. An editor echoing the cleared 0 does not lift
    // it, since setUnitPrice() ignores an equal value.
    m_needsPrice = true;
    m_note.clear();
    if (!hadPrice) {
        emit changed();
        return;
    }
    m_unitPrice = 0.0;
    endManualSalesPrice();
    update();
}

// Does nothing without a source cell, so a price given directly is left alone. A typed sales price
// survives: only the discounted price then follows the cell.
void TQuoteStrip::followSource(const QVariant &value, bool saved,
                               const std::optional<QString> &sizeText)
{
    if (!m_source.isValid())
        return;
    if (sizeText && *sizeText != m_sizeText) {
        m_sizeText = *sizeText;
        m_note = QStringLiteral("Malzemenin adı listede değişti.");
        // A rename alone enters no amount, so it is announced without computing.
        if (sameValue(value, m_source.value) && saved == m_source.saved) {
            emit changed();
            return;
        }
    }
    if (sameValue(value, m_source.value) && saved == m_source.saved)
        return;
    // Kept for the note, which names the old and the new price; m_unitPrice itself is replaced
    // only at the end.
    const QVariant before = m_unitPrice;
    m_source.value = value;
    m_source.saved = saved;
    const QVariant price = priceOf(value);
    if (!sameValue(price, before)) {
        const QLocale locale;
        auto money = [&locale](const QVariant &v) {
            return locale.toString(numberOf(v), 'f', 2) + QStringLiteral(" ₺");
        };
        m_note = QStringLiteral("Birim fiyat tablodaki değişikliği izledi: %1 → %2")
                     .arg(money(before), money(price));
    }
    // An unsaved price adds its remark to the note. A saved one with an unchanged price means the
    // value shown has now been stored; with a changed price, the message about the change stands.
    if (!saved)
        m_note += (m_note.isEmpty() ? QString() : QStringLiteral(" ")) +
                  QStringLiteral("(kaydedilmemiş fiyat)");
    else if (sameValue(price, before))
        m_note = QStringLiteral("Birim fiyat kaydedildi.");
    m_unitPrice = price;
    update();
}

// The size text stays, but line() refuses until another price is chosen.
void TQuoteStrip::dropSource()
{
    if (!m_source.isValid())
        return;
    m_source = TPriceSource();
    m_needsPrice = true;
    m_unitPrice = 0.0;
    endManualSalesPrice();
    m_note = QStringLiteral("Fiyatın alındığı satır artık listede yok; bir fiyat hücresi seçin.");
    update();
}

void TQuoteStrip::reset(const QVariant &discount, const QVariant &vat)
{
    m_sizeText.clear();
    m_unitPrice = 0.0;
    m_source = TPriceSource();
    // False even though there is no price: the empty size text already makes line() refuse, and a
    // price given directly stays possible.
    m_needsPrice = false;
    m_note.clear();
    m_discount = normalised(discount, DiscountDecimals);
    m_vat = normalised(vat, VatDecimals);
    m_manual = false;
    m_typedSales = 0.0;
    m_quantity = InitialQuantity;
    update();
}

// A call made while the flag is set returns without computing or emitting, so the outer call's
// changed() is the one the views get.
void TQuoteStrip::update()
{
    bool &busy = FiyatHesaplaniyor();
    if (busy)
        return;
    busy = true;
    // Clears the flag on every way out, an exception included; left set, it would block all later
    // computations.
    const auto done = qScopeGuard([&busy] { busy = false; });
    ++m_computations;
    TQuoteInput in;
    in.unitPrice = numberOf(m_unitPrice);
    in.discount = numberOf(m_discount);
    in.vat = numberOf(m_vat);
    in.quantity = numberOf(m_quantity);
    in.manualSalesPrice = m_manual;
    in.salesPrice = numberOf(m_typedSales);
    m_result = ComputeQuote(in);
    // The views take the new values while the flag is still set, so what
    // they write back starts no second computation.
    emit changed();
}

QVariant TQuoteStrip::discountedPrice() const
{
    return m_result.ok ? QVariant(m_result.discounted()) : QVariant();
}

// A typed price is returned even when the amounts cannot be computed.
QVariant TQuoteStrip::salesPrice() const
{
    if (m_manual)
        return m_typedSales;
    return m_result.ok ? QVariant(m_result.sales()) : QVariant();
}

QVariant TQuoteStrip::netAmount() const
{
    return m_result.ok ? QVariant(m_result.net()) : QVariant();
}

// The checks run from the missing choice to the wrong number, and the first that fails sets the
// message. The amounts may already be filled in a refused line, so message decides whether it
// counts.
TQuoteStrip::TLine TQuoteStrip::line() const
{
    TLine l;
    l.ebat = m_sizeText;
    if (TrimBlanks(m_sizeText).isEmpty()) {
        l.message = QStringLiteral("Lütfen önce tablodan bir ebat seçin.");
        return l;
    }
    if (m_needsPrice) {
        l.message = QStringLiteral("Önce bir fiyat hücresi seçin.");
        return l;
    }
    l.source = m_source;
    // Inputs are always finite numbers: an amount not computed is one the
    // exact decimals cannot hold.
    if (!m_result.ok) {
        l.message = TooLargeMessage();
        return l;
    }
    l.satisFiyat = numberOf(salesPrice());
    l.miktar = numberOf(m_quantity);
    l.netTutar = m_result.net();
    // Reached, for example, with a discount of 100 percent, or a manual price left empty. A
    // discount above 100 leads to the negative case below.
    if (l.satisFiyat == 0) {
        l.message = QStringLiteral("Satış fiyatı 0 olamaz.");
        return l;
    }
    if (l.satisFiyat < 0) {
        l.message = QStringLiteral("Satış fiyatı eksi olamaz; iskontoyu kontrol edin.");
        return l;
    }
    if (l.miktar <= 0) {
        l.message = QStringLiteral("Lütfen geçerli bir miktar girin.");
        return l;
    }
    return l;
}
