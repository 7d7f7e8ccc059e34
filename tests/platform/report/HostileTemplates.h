/*
 * Builds report templates as XML bytes, each paired with part of the refusal message it should
 * meet, or with an empty one when it should lay out. templateXml, masterBand and textObject nest
 * by string joining, from the page down to single text cells, and cases combines them, with words
 * supplying bulk text. Attributes are pasted in as given, so a caller has to write valid XML
 * there; only the text content is escaped. The expected messages are pieces of the Turkish error
 * texts, so a change of wording there has to be followed here.
 */
#pragma once

// Hostile templates found by fuzzing the template reader and the layout:
// each is refused with an error naming what is wrong, or laid out with
// bounded output. Shared by the regression test and the benchmark.
#include "report/Limits.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace hostile {

// Escapes the markup characters, so a field such as [dbTeklif."Ebat"] goes in with its quotes as
// entities and reads back unchanged.
inline QByteArray xmlText(const QString &s)
{
    return s.toHtmlEscaped().toUtf8();
}

inline QByteArray templateXml(const QByteArray &pageAttributes, const QByteArray &bands)
{
    return "<report version=\"1\"><page " + pageAttributes + "/>" + bands + "</report>";
}

// bandAttributes replaces the default height as a whole, so a caller that passes its own must
// include a height if the band needs one.
inline QByteArray masterBand(const QByteArray &objects,
                             const QByteArray &bandAttributes = "height=\"6\"")
{
    return "<band type=\"MasterData\" name=\"MasterData1\" dataSet=\"dbTeklif\" stretch=\"true\" " +
           bandAttributes + ">" + objects + "</band>";
}

inline QByteArray textObject(const QByteArray &name, const QByteArray &attributes,
                             const QString &text)
{
    return "<text name=\"" + name + "\" " + attributes + ">" + xmlText(text) + "</text>";
}

// Repeats a seven-character piece and cuts it to the exact length, so words(10) gives "kelime
// kel". The text is plain ASCII, which makes bytes and characters the same number.
inline QString words(qsizetype bytes)
{
    QString s;
    s.reserve(bytes);
    while (s.size() < bytes)
        s += QStringLiteral("kelime ");
    s.truncate(bytes);
    return s;
}

struct Case
{
    const char *name;
    QByteArray xml;
    QString error; // a part of the message; empty: it lays out
};

inline std::vector<Case> cases()
{
    std::vector<Case> cases;
    auto add = [&cases](const char *name, const QByteArray &xml, const QString &error) {
        cases.push_back({name, xml, error});
    };
    const QByteArray a5 = "paper=\"A5\"";
    // Seventeen characters long: four texts of 4900 with this added hold 19668, below the total of
    // 20010 that is refused.
    const QByteArray field = "[dbTeklif.\"Ebat\"]";
    // 1024 × 1024 gives the 1048576 that the message for this word reports.
    const QString longWord(1024 * 1024, u'x');

    add("font 1000 in a 0,001 mm cell, 16,000 characters",
        templateXml(a5,
                    masterBand(textObject("Dev", "width=\"0.001\" height=\"6\" fontSize=\"1000\"",
                                          QString(16000, u'W')))),
        QStringLiteral("\"Dev\" nesnesinin yazı boyutu 1000 piksel"));
    // The same narrow cell with a font of 400 instead of 1000 has to lay out, so the two cases lie
    // on either side of the font limit.
    add("largest font in a 0,001 mm cell, 5,000 characters",
        templateXml(a5,
                    masterBand(textObject("Dev", "width=\"0.001\" height=\"6\" fontSize=\"400\"",
                                          QString(5000, u'W')))),
        QString());
    add("smallest font in a 0,001 mm cell, 5,000 characters",
        templateXml(a5, masterBand(textObject("Ince", "width=\"0.001\" height=\"6\" fontSize=\"1\"",
                                              words(5000)))),
        QString());
    add("display format of 100,000 zeros",
        templateXml(
            a5, masterBand(textObject(
                    "Tutar", "width=\"30\" height=\"6\" format=\"" + QByteArray(100000, '0') + "\"",
                    QStringLiteral("[dbTeklif.\"NetTutar\"]")))),
        QStringLiteral("\"Tutar\" nesnesinin biçimi çok uzun (100000 karakter"));
    add("one word of 1 MB",
        templateXml(a5, masterBand(textObject("Kelime", "width=\"56\" height=\"6\"", longWord))),
        QStringLiteral("\"Kelime\" nesnesinin metni çok uzun (1048576 karakter"));
    add("1 MB of words",
        templateXml(
            a5, masterBand(textObject("Yazi", "width=\"56\" height=\"6\"", words(1024 * 1024)))),
        QStringLiteral("\"Yazi\" nesnesinin metni çok uzun"));
    // Four texts of 5000 and one of 10 make 20010. A single text of 5000 lays out in a case above,
    // so the refusal has to come from the sum.
    add("texts together beyond the limit",
        templateXml(a5, masterBand(textObject("A", "width=\"56\" height=\"6\"", words(5000)) +
                                   textObject("B", "width=\"56\" height=\"6\"", words(5000)) +
                                   textObject("C", "width=\"56\" height=\"6\"", words(5000)) +
                                   textObject("D", "width=\"56\" height=\"6\"", words(5000)) +
                                   textObject("E", "width=\"56\" height=\"6\"", words(10)))),
        QStringLiteral("toplam 20010 karakter"));
    // Widths differ, so that no cell shares what another wrapped.
    add("longest text with a field in every row",
        templateXml(a5,
                    masterBand(textObject("A", "width=\"56\" height=\"6\"", words(4900) + field) +
                               textObject("B", "width=\"55\" height=\"6\"", words(4900) + field) +
                               textObject("C", "width=\"54\" height=\"6\"", words(4900) + field) +
                               textObject("D", "width=\"53\" height=\"6\"", words(4900) + field))),
        QString());
    // A5 is 148 mm wide and the side margins alone take 200.
    add("margins larger than the page",
        templateXml(a5 + " marginLeft=\"100\" marginRight=\"100\"",
                    masterBand(textObject("Ebat", "width=\"56\" height=\"6\"", field))),
        QStringLiteral("Sayfa kenar boşlukları 148 × 210 mm kağıda sığmıyor"));
    // 105 + 105 is exactly the 210 mm height: a page with no room left is refused, not just one
    // whose margins overlap.
    add("top and bottom margins filling the page",
        templateXml(a5 + " marginTop=\"105\" marginBottom=\"105\"",
                    masterBand(textObject("Ebat", "width=\"56\" height=\"6\"", field))),
        QStringLiteral("Sayfa kenar boşlukları"));
    add("custom paper 0 x 0",
        templateXml("paper=\"Custom\" width=\"0\" height=\"0\"",
                    masterBand(textObject("Ebat", "width=\"56\" height=\"6\"", field))),
        QStringLiteral("Kağıt boyutu geçersiz: 0 × 0 mm"));
    // Lengths are in millimetres, so 100000 is 100 m.
    add("custom paper 100 m long",
        templateXml("paper=\"Custom\" width=\"100\" height=\"100000\"",
                    masterBand(textObject("Ebat", "width=\"56\" height=\"6\"", field))),
        QStringLiteral("Kağıt boyutu geçersiz"));
    add("band 100 m high",
        templateXml(a5, masterBand(textObject("Ebat", "width=\"56\" height=\"6\"", field),
                                   "height=\"100000\"")),
        QStringLiteral("\"MasterData1\" bandının yüksekliği"));
    add("object 100 m wide",
        templateXml(a5, masterBand(textObject("Genis", "width=\"100000\" height=\"6\"", field))),
        QStringLiteral("\"Genis\" nesnesinin konumu veya boyutu"));
    add("object 100 m to the left",
        templateXml(
            a5, masterBand(textObject("Uzak", "left=\"-100000\" width=\"5\" height=\"6\"", field))),
        QStringLiteral("\"Uzak\" nesnesinin konumu veya boyutu"));
    add("frame 1 m thick",
        templateXml(a5, masterBand(textObject("Kalin",
                                              "width=\"56\" height=\"6\" frame=\"All\" "
                                              "frameWidth=\"1000\"",
                                              field))),
        QStringLiteral("\"Kalin\" nesnesinin çerçeve kalınlığı"));
    QByteArray many;
    // Runs to the limit inclusive, which makes one object too many; the loops below stop at the
    // limit itself and their templates have to lay out.
    for (int i = 0; i <= report::limits::maxObjects; ++i)
        many += textObject("N" + QByteArray::number(i), "width=\"1\" height=\"1\"", QString());
    // The limit itself goes into the expected message, so the text follows a change of maxObjects.
    add("too many objects", templateXml(a5, masterBand(many)),
        QStringLiteral("en çok %1 nesne").arg(report::limits::maxObjects));
    QByteArray crowd;
    for (int i = 0; i < report::limits::maxObjects; ++i)
        crowd += textObject("S" + QByteArray::number(i), "width=\"1\" height=\"1\"",
                            QStringLiteral("[Line#][TotalPages#]"));
    add("most objects, each with the page count, in every row", templateXml(a5, masterBand(crowd)),
        QString());
    // Every cell of its own width: nothing wrapped can be shared.
    QByteArray widths;
    // Widths go up by 0.1 mm, written with one decimal: 1.0, 1.1, 1.2 and so on. Without the
    // decimal, neighbours would become equal and could share wrapped text.
    for (int i = 0; i < report::limits::maxObjects; ++i)
        widths +=
            textObject("W" + QByteArray::number(i),
                       "width=\"" + QByteArray::number(1 + i * 0.1, 'f', 1) + "\" height=\"1\"",
                       QStringLiteral("[Line#][TotalPages#]"));
    add("most objects, all widths differ, page count in every row",
        templateXml(a5, masterBand(widths)), QString());
    return cases;
}

} // namespace hostile
