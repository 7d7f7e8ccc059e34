/*
 * Holds the wording of the report engine as one struct of QString members, each with a default, so
 * a default-constructed set is complete and a caller assigns just the members it wants to differ.
 * Markers such as %1 are filled in where a text is shown, in the manner of QString::arg(), so a
 * replacement has to keep the same markers with the same meaning, though it may reorder them. The
 * engine reads the set in use through texts() and swaps it as a whole through setTexts(). Some
 * texts are more than wording: file filters and the page number sample hold parts that Qt or the
 * template reader interprets.
 */
#pragma once

#include "report/Template.h"

#include <QString>

namespace report {

// Every text the engine shows: toolbar, dialog and error texts of the
// preview, the designer and the template reader. Kept in one place so that
// the engine carries no application names; the defaults are Turkish.
struct Texts
{
    // --- errors (%1, %2 … as noted)
    QString readError =
        QStringLiteral("Rapor şablonu okunamadı: %1: %2 (satır %3, sütun %4)"); // file, reason
    // Has no line or column, unlike readError, because a file that cannot be opened has no
    // position to point at.
    QString openError = QStringLiteral("Rapor şablonu açılamadı: %1 (%2)");     // file, reason
    QString saveError = QStringLiteral("Rapor şablonu kaydedilemedi: %1 (%2)"); // file, reason
    QString pdfError = QStringLiteral("PDF dosyası yazılamadı: %1 (%2)");       // file, reason
    // Has a single marker, so there is no place for a reason as in the file errors above.
    QString printError = QStringLiteral("Yazıcı açılamadı: %1");                // printer
    // This and the next few texts start in lower case, so they can stand as the %2 reason inside
    // readError, after the file name and a colon.
    QString unsupportedVersion = QStringLiteral("desteklenmeyen şablon sürümü %1");
    QString unexpectedElement = QStringLiteral("beklenmeyen öğe <%1>");
    // %1 is the element and %2 the attribute. The angle brackets and quotes belong to the text, so
    // both names are passed bare.
    QString unknownAttribute = QStringLiteral("<%1> öğesinde bilinmeyen öznitelik \"%2\"");
    // %1 is the attribute's name, %2 the value that was rejected.
    QString badValue = QStringLiteral("\"%1\" özniteliğinin değeri geçersiz: \"%2\"");
    QString notATemplate = QStringLiteral("bu bir rapor şablonu değil");
    // From here on %1 is the name of the object at fault, unless a text speaks of a band.
    QString badImageData = QStringLiteral("\"%1\" nesnesinin resim verisi bozuk");
    QString invalidCharacter = QStringLiteral("\"%1\" nesnesinin metninde geçersiz karakter");
    QString unclosedExpression = QStringLiteral("\"%1\" nesnesinde kapanmayan köşeli parantez: %2");
    // The square brackets are part of the text, so %2 is the expression without its own: A+ is
    // shown as [A+].
    QString badExpression = QStringLiteral("\"%1\" nesnesinde geçersiz ifade: [%2]");
    QString unknownDataSet = QStringLiteral("\"%1\" nesnesinde bilinmeyen veri kümesi \"%2\"");
    // %2 is the data set and %3 the field; the dot between them is part of the text, giving
    // "set"."field".
    QString unknownField = QStringLiteral("\"%1\" nesnesinde bilinmeyen alan \"%2\".\"%3\"");
    QString unknownBand = QStringLiteral("\"%1\" nesnesinde bilinmeyen veri bandı \"%2\"");
    // %1 is a band here, not an object as in the texts above.
    QString unknownBandDataSet = QStringLiteral("\"%1\" bandının veri kümesi \"%2\" bağlı değil");
    // limits of a template
    QString paperOutOfRange = QStringLiteral(
        "Kağıt boyutu geçersiz: %1 × %2 mm (her kenar %3 ile %4 mm arasında olmalı)");
    // %1 and %2 are the sides of the paper, not the margins; %3 is the least length that must stay
    // free in each direction. On paper 100 mm wide with a minimum of 10, left and right margins
    // may add up to 90.
    QString marginsTooLarge = QStringLiteral("Sayfa kenar boşlukları %1 × %2 mm kağıda sığmıyor "
                                             "(yazı alanı her yönde en az %3 mm kalmalı)");
    QString bandTooHigh = QStringLiteral("\"%1\" bandının yüksekliği en çok %2 mm olabilir");
    // One limit, %2, covers both position and size.
    QString objectTooLarge =
        QStringLiteral("\"%1\" nesnesinin konumu veya boyutu sınırın dışında (en çok %2 mm)");
    QString frameTooWide =
        QStringLiteral("\"%1\" nesnesinin çerçeve kalınlığı en çok %2 mm olabilir");
    // The size and both bounds are in pixels, the unit propFontSize also names, not in points.
    QString fontSizeOutOfRange =
        QStringLiteral("\"%1\" nesnesinin yazı boyutu %2 piksel; %3 ile %4 piksel arasında olmalı");
    QString fontNameTooLong = QStringLiteral("\"%1\" nesnesinin yazı tipi adı çok uzun");
    // %2 is the length found and %3 the limit, both counted in characters; textTooLong uses the
    // same order.
    QString formatTooLong =
        QStringLiteral("\"%1\" nesnesinin biçimi çok uzun (%2 karakter; en çok %3)");
    QString textTooLong =
        QStringLiteral("\"%1\" nesnesinin metni çok uzun (%2 karakter; en çok %3)");
    // Concerns the sum over the whole template, so texts that each pass textTooLong can still fail
    // here: three texts of 400 characters fit a limit of 500 each but not a total of 1000.
    QString templateTextTooLong =
        QStringLiteral("Şablondaki metinler toplam %1 karakter; en çok %2 olabilir");
    QString tooManyObjects = QStringLiteral("Şablonda en çok %1 nesne olabilir");
    QString tooManyBands = QStringLiteral("Şablonda en çok %1 bant olabilir");
    QString imageUnreadable = QStringLiteral("\"%1\" nesnesinin resmi okunamadı: %2");
    // %4 stands twice because one limit holds for both sides. QString::arg() replaces each
    // occurrence of a marker, so four arguments fill five places: 5000, 300 and 4000 give "5000 ×
    // 300 piksel; en çok 4000 × 4000".
    QString imageTooLarge =
        QStringLiteral("\"%1\" nesnesinin resmi çok büyük (%2 × %3 piksel; en çok %4 × %4)");
    QString imageFileTooLarge = QStringLiteral("\"%1\" nesnesinin resmi en çok %2 MB olabilir");
    QString imageFileNameTooLong = QStringLiteral("\"%1\" nesnesinin resim dosyası adı çok uzun");

    // --- amounts in words: [INWORDS(…)]
    QString wordsPrefix = QStringLiteral("Yalnız");
    QString wordsMinus = QStringLiteral("Eksi");
    // Names the main unit, and wordsSubunit its hundredth, so a change of currency means changing
    // both.
    QString wordsCurrency = QStringLiteral("Türk Lirası");
    QString wordsSubunit = QStringLiteral("Kuruş");

    // --- preview
    QString previewTitle = QStringLiteral("Rapor Önizleme");
    QString print = QStringLiteral("Yazdır");
    QString exportPdf = QStringLiteral("PDF Olarak Kaydet");
    QString zoomIn = QStringLiteral("Yakınlaştır");
    QString zoomOut = QStringLiteral("Uzaklaştır");
    QString zoom = QStringLiteral("Yakınlaştırma");
    QString fitWidth = QStringLiteral("Sayfa Genişliği");
    QString fitPage = QStringLiteral("Tam Sayfa");
    QString firstPage = QStringLiteral("İlk Sayfa");
    QString previousPage = QStringLiteral("Önceki Sayfa");
    QString nextPage = QStringLiteral("Sonraki Sayfa");
    QString lastPage = QStringLiteral("Son Sayfa");
    QString page = QStringLiteral("Sayfa");
    QString pageView = QStringLiteral("Sayfalar");
    // %1 is the number of pages; the current page number belongs in front of the slash, as in "3 /
    // 10".
    QString pageOf = QStringLiteral("/ %1");
    QString pageSetup = QStringLiteral("Sayfa Yapısı");
    QString close = QStringLiteral("Kapat");
    // Qt's file dialogs take the patterns inside the parentheses as the filter. The words before
    // them may be translated, but the parentheses and patterns must stay.
    QString pdfFilter = QStringLiteral("PDF dosyası (*.pdf)");
    QString errorCaption = QStringLiteral("Hata");
    QString warningCaption = QStringLiteral("Uyarı");

    // --- designer
    QString designerTitle = QStringLiteral("Rapor Tasarımcısı");
    QString save = QStringLiteral("Kaydet");
    QString saveAs = QStringLiteral("Farklı Kaydet...");
    QString newReport = QStringLiteral("Yeni Rapor");
    QString resetDefault = QStringLiteral("Varsayılan Şablona Dön");
    QString undo = QStringLiteral("Geri Al");
    QString redo = QStringLiteral("Yinele");
    QString addText = QStringLiteral("Metin Ekle");
    QString addImage = QStringLiteral("Resim Ekle");
    QString imagePlaceholder = QStringLiteral("Resim");
    QString propImageFile = QStringLiteral("Resim dosyası");
    QString chooseImage = QStringLiteral("Seç...");
    QString propEmbedImage = QStringLiteral("Şablonun içinde sakla");
    QString propKeepAspect = QStringLiteral("En-boy oranını koru");
    // The patterns are separated by spaces within one pair of parentheses. They decide which files
    // are offered, not which formats can be decoded.
    QString imageFilter = QStringLiteral("Resimler (*.png *.jpg *.jpeg *.bmp *.gif)");
    QString groupImage = QStringLiteral("Resim nesnesi");
    QString addBand = QStringLiteral("Bant Ekle");
    QString remove = QStringLiteral("Sil");
    QString insertField = QStringLiteral("Alanı Ekle");
    QString templateFilter = QStringLiteral("Rapor şablonu (*.fr3)");
    QString design = QStringLiteral("Tasarım");
    QString livePreview = QStringLiteral("Canlı Önizleme");
    QString properties = QStringLiteral("Özellikler");
    QString dataFields = QStringLiteral("Veri Alanları");
    QString noDataSets = QStringLiteral("Bağlı veri kümesi yok");
    QString systemVariables = QStringLiteral("Sistem değişkenleri");
    QString pageNumber = QStringLiteral("Sayfa numarası");
    QString pageCount = QStringLiteral("Sayfa sayısı");
    QString pageOfPages = QStringLiteral("Sayfa x / y");
    // Goes into a template, unlike pageOfPages, which is its caption. The bracketed parts are
    // expressions and must stay exactly as they are; just the words around them may change. Page 2
    // of 5 gives "Sayfa 2 / 5".
    QString pageOfPagesText = QStringLiteral("Sayfa [Page#] / [TotalPages#]");
    QString lineNumber = QStringLiteral("Satır numarası");
    QString dateVariable = QStringLiteral("Tarih");
    QString timeVariable = QStringLiteral("Saat");
    QString functions = QStringLiteral("İşlevler");
    QString sumOf = QStringLiteral("Toplam: %1");                // field
    QString inWordsOf = QStringLiteral("Yazıyla: %1");           // field
    // A whole phrase of its own instead of sumOf joined with inWordsOf, so a translation can order
    // the words freely.
    QString sumInWordsOf = QStringLiteral("Toplam yazıyla: %1"); // field
    QString askSave = QStringLiteral("Rapor şablonundaki değişiklikler kaydedilsin mi?");
    // %1 is a complete error message, set apart by a blank line from the note that the default
    // template is open and the file stays unchanged until saved.
    QString loadFailedUsingDefault = QStringLiteral("%1\n\nVarsayılan şablon açıldı; "
                                                    "kaydedene kadar dosya değişmez.");
    QString sampleText = QStringLiteral("Örnek %1");
    QString saved = QStringLiteral("Kaydedildi: %1");

    // undo step names
    QString cmdMove = QStringLiteral("Taşı");
    QString cmdResize = QStringLiteral("Boyutlandır");
    QString cmdChange = QStringLiteral("Değiştir");
    QString cmdBandHeight = QStringLiteral("Bant yüksekliği");

    // property captions
    QString propName = QStringLiteral("Ad");
    QString propText = QStringLiteral("Metin");
    QString propLeft = QStringLiteral("Sol");
    QString propTop = QStringLiteral("Üst");
    QString propWidth = QStringLiteral("Genişlik");
    QString propHeight = QStringLiteral("Yükseklik");
    QString propFont = QStringLiteral("Yazı tipi");
    QString propFontSize = QStringLiteral("Boyut (piksel)");
    QString propBold = QStringLiteral("Kalın");
    QString propItalic = QStringLiteral("İtalik");
    QString propUnderline = QStringLiteral("Altı çizili");
    QString propHAlign = QStringLiteral("Yatay hizalama");
    QString propVAlign = QStringLiteral("Dikey hizalama");
    QString propFrame = QStringLiteral("Çerçeve");
    QString propFrameWidth = QStringLiteral("Çerçeve kalınlığı");
    QString propFormat = QStringLiteral("Biçim");
    QString propWordWrap = QStringLiteral("Sözcük kaydır");
    // An option of an object, which grows to the tallest cell; propBandStretch is the band's
    // option to grow with its content.
    QString propStretch = QStringLiteral("En uzun hücreye uzat");
    QString propShrink = QStringLiteral("Sığmazsa küçült");
    QString propBandType = QStringLiteral("Bant türü");
    QString propDataSet = QStringLiteral("Veri kümesi");
    QString propBandStretch = QStringLiteral("İçeriğe göre uzar");
    QString propEveryPage = QStringLiteral("Her sayfada tekrarla");
    QString propPaper = QStringLiteral("Kağıt");
    QString propPaperWidth = QStringLiteral("Kağıt genişliği");
    QString propPaperHeight = QStringLiteral("Kağıt yüksekliği");
    QString propOrientation = QStringLiteral("Yön");
    QString propMarginLeft = QStringLiteral("Sol kenar boşluğu");
    QString propMarginTop = QStringLiteral("Üst kenar boşluğu");
    QString propMarginRight = QStringLiteral("Sağ kenar boşluğu");
    QString propMarginBottom = QStringLiteral("Alt kenar boşluğu");
    QString groupObject = QStringLiteral("Metin nesnesi");
    QString groupBand = QStringLiteral("Bant");
    QString groupPage = QStringLiteral("Sayfa");
    QString portrait = QStringLiteral("Dikey");
    QString landscape = QStringLiteral("Yatay");
    QString custom = QStringLiteral("Özel");
    QString alignLeft = QStringLiteral("Sola");
    QString alignCenter = QStringLiteral("Ortaya");
    QString alignRight = QStringLiteral("Sağa");
    QString alignTop = QStringLiteral("Üste");
    QString alignBottom = QStringLiteral("Alta");
    // Names a side, where alignLeft means "to the left" and propLeft is a position. They are
    // separate members because another language may need different words.
    QString sideLeft = QStringLiteral("Sol");
    QString sideTop = QStringLiteral("Üst");
    QString sideRight = QStringLiteral("Sağ");
    QString sideBottom = QStringLiteral("Alt");
    QString noFormat = QStringLiteral("(yok)");
    // The leading space is part of the text, so appending it to 12 gives "12 mm".
    QString unitMm = QStringLiteral(" mm");
    QString unitPx = QStringLiteral(" px");

    QString bandReportTitle = QStringLiteral("Rapor Başlığı");
    QString bandPageHeader = QStringLiteral("Sayfa Başlığı");
    QString bandColumnHeader = QStringLiteral("Sütun Başlığı");
    QString bandMasterData = QStringLiteral("Ana Veri");
    QString bandFooter = QStringLiteral("Alt Toplam");
    QString bandPageFooter = QStringLiteral("Sayfa Altlığı");

    // A member function, so the name can come from this set's own captions rather than from the
    // set in use.
    QString bandTypeName(BandType type) const;
};

// The texts in use; setTexts() replaces them for the whole engine.
const Texts &texts();
// Takes a complete set. To change one text, copy texts(), alter the copy and pass it; starting
// from Texts{} puts the defaults back for everything else.
void setTexts(const Texts &texts);

} // namespace report
