#include "work/QuoteStrip.h"

#include "work/PasteParser.h"

#include <QScopeGuard>

#include <cmath>

QString TooLargeMessage()
{
    return QStringLiteral("Tutar çok büyük.");
}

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
    const QVariant v = normalised(value, UnitPriceDecimals);
    if (sameValue(v, m_unitPrice))
        return;
    m_unitPrice = v;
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
    if (on)
        m_typedSales = salesPrice();
    m_manual = on;
    update();
}

void TQuoteStrip::setSalesPrice(const QVariant &value)
{
    if (!m_manual)
        return;
    const QVariant v = normalised(value, SalesPriceDecimals);
    if (sameValue(v, m_typedSales))
        return;
    m_typedSales = v;
    update();
}

void TQuoteStrip::takeCell(const QString &sizeText, std::optional<double> unitPrice)
{
    ++m_transfers;
    const QVariant price = unitPrice ? normalised(*unitPrice, UnitPriceDecimals) : m_unitPrice;
    const bool priceChanged = !sameValue(price, m_unitPrice);
    if (!priceChanged && sizeText == m_sizeText)
        return;
    m_sizeText = sizeText;
    m_unitPrice = price;
    if (priceChanged)
        update();
    else
        emit changed();
}

void TQuoteStrip::reset(const QVariant &discount, const QVariant &vat)
{
    m_sizeText.clear();
    m_unitPrice = 0.0;
    m_discount = normalised(discount, DiscountDecimals);
    m_vat = normalised(vat, VatDecimals);
    m_manual = false;
    m_typedSales = 0.0;
    m_quantity = InitialQuantity;
    update();
}

void TQuoteStrip::update()
{
    bool &busy = FiyatHesaplaniyor();
    if (busy)
        return;
    busy = true;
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

TQuoteStrip::TLine TQuoteStrip::line() const
{
    TLine l;
    l.ebat = m_sizeText;
    if (TrimBlanks(m_sizeText).isEmpty()) {
        l.message = QStringLiteral("Lütfen önce tablodan bir ebat seçin.");
        return l;
    }
    // Inputs are always finite numbers: an amount not computed is one the
    // exact decimals cannot hold.
    if (!m_result.ok) {
        l.message = TooLargeMessage();
        return l;
    }
    l.satisFiyat = numberOf(salesPrice());
    l.miktar = numberOf(m_quantity);
    l.netTutar = m_result.net();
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
