/*
 * Edits the firm's details, logo and quote terms held in Settings, and prepares the logo for
 * printing. The form is filled from Settings when it is built and written back in one go on
 * saving, so cancelling has nothing to undo. The logo is kept as a path, not as a picture:
 * choosing, previewing and printing each read the file again through ReadLogoFile, which applies
 * the same checks each time. The file picker sits behind a replaceable function shared by the
 * whole process.
 */
#include "work/uFirmaBilgileri.h"

#include "app/CurrentUser.h"
#include "common/Look.h"
#include "common/uHata.h"
#include "common/uUtilMesaj.h"
#include "common/uUtilZorunluAlan.h"
#include "data/Settings.h"
#include "report/Limits.h"
#include "ui/MessageBox.h"
#include "ui/Skin.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// These limits count QString characters and apply both to typing and to the stored text on
// opening. Lowering one therefore shortens a longer stored value the next time the dialog is
// saved.
constexpr int MaxNameLength = 120;
constexpr int MaxAddressLength = 300;
constexpr int MaxShortLength = 60;
constexpr int MaxTermsLength = 2000;
const QSize PreviewSize(200, 100);

const QString &caption()
{
    static const QString text = QStringLiteral("Firma Bilgileri");
    return text;
}

// A cancelled file dialog returns an empty path, which btnLogoSecClick takes as "keep the present
// logo". A replacement picker has to follow the same rule.
TLogoSecici defaultLogoSecici()
{
    return [](QWidget *Parent, const QString &Folder) {
        return QFileDialog::getOpenFileName(
            Parent, QStringLiteral("Logo Resmini Seçin"), Folder,
            QStringLiteral("Resimler (*.png *.jpg *.jpeg *.bmp *.gif);;Tüm dosyalar (*)"));
    };
}

// Returns a reference, so the same function serves for calling the picker and for replacing it.
// The static is created on first use, which avoids depending on the initialisation order of
// globals.
TLogoSecici &logoSecici()
{
    static TLogoSecici secici = defaultLogoSecici();
    return secici;
}

// Returns a null image on failure and writes the cause to reason, which must not be null; on
// success reason is left as it was.
QImage decodeLogo(const QByteArray &data, QString *reason)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size is asked for before the pixels are decoded, so a small file that unpacks to a huge
    // picture is refused early: 20000 × 20000 pixels at 4 bytes each would take 1.6 GB. A side of
    // exactly maxSide still passes. A format that does not report its size goes straight on to
    // read().
    const QSize size = reader.size();
    const int maxSide = report::limits::maxImageSide;
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide)) {
        *reason = QStringLiteral("Resim çok büyük (%1 × %2 piksel; en çok %3).")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(maxSide);
        return QImage();
    }
    const QImage image = reader.read();
    if (image.isNull())
        *reason = QStringLiteral("Dosya bir resim olarak okunamadı.");
    return image;
}

// A multi-line box whose Tab moves on, as in every other input.
QPlainTextEdit *textBox(QWidget *parent, const char *name, int lines)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setTabChangesFocus(true);
    // The height is worked out once, from the font inherited from the parent, so the parent's font
    // must be set before the box is made. With a line spacing of 16 and a frame of 1, three lines
    // give 48 + 2 + 8 = 58 pixels.
    const int line = box->fontMetrics().lineSpacing();
    box->setFixedHeight(line * lines + 2 * box->frameWidth() + 8);
    return box;
}

// Cuts a multi-line text to its length as it is typed or pasted.
void limitLength(QPlainTextEdit *box, int maxLength)
{
    // setPlainText() emits textChanged again; the nested call finds the text within the limit and
    // returns, which ends the recursion. The cut is made at the end of the whole text, not at the
    // pasted part: with a limit of 300, a paste that brings it to 310 loses the last 10
    // characters. setPlainText() also moves the cursor to the start, hence the move to the end.
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString text = box->toPlainText();
        if (text.size() <= maxLength)
            return;
        box->setPlainText(text.left(maxLength));
        box->moveCursor(QTextCursor::End);
    });
}

} // namespace

// Returns the file's bytes unchanged once they have proved to decode as a picture, and an empty
// array otherwise. Reason may be null; when given it is overwritten in either case, and is empty
// on success.
QByteArray ReadLogoFile(const QString &Path, QString *Reason)
{
    QString reason;
    QByteArray data;
    const QFileInfo info(Path);
    if (Path.trimmed().isEmpty()) {
        reason = QStringLiteral("Logo seçilmemiş.");
    } else if (!info.exists()) {
        reason = QStringLiteral("Logo dosyası bulunamadı.");
    } else if (!info.isFile() || info.size() <= 0) {
        // A folder, a pipe or a device must not be read (or block).
        reason = QStringLiteral("Seçilen yol bir resim dosyası değil.");
    } else if (info.size() > report::limits::maxImageBytes) {
        // Whole megabytes by integer division: a limit of 5242880 bytes would be shown as 5, and a
        // fraction would be dropped.
        reason = QStringLiteral("Resim dosyası en çok %1 MB olabilir.")
                     .arg(report::limits::maxImageBytes / 1048576);
    } else {
        QFile file(Path);
        if (!file.open(QIODevice::ReadOnly)) {
            reason = QStringLiteral("Logo dosyası açılamadı (okuma izni yok).");
        } else {
            // One byte more than allowed is requested, so a file that has grown since info.size()
            // is noticed instead of being taken cut off, and the memory used stays bounded.
            data = file.read(report::limits::maxImageBytes + 1);
            if (data.size() > report::limits::maxImageBytes || decodeLogo(data, &reason).isNull())
                data.clear();
        }
    }
    if (Reason)
        *Reason = data.isEmpty() ? reason : QString();
    return data;
}

// Gives the file's own bytes when the picture is small enough, a reduced PNG when it is not, and
// an empty array when the logo cannot be used.
QByteArray PrintableLogo(const QString &Path)
{
    const QByteArray data = ReadLogoFile(Path);
    if (data.isEmpty())
        return data;
    QString reason;
    QImage image = decodeLogo(data, &reason);
    // 48 × 28 mm at 600 dpi is about 1130 × 660 pixels.
    const QSize most(1200, 700);
    // boundedTo() takes the smaller value per side, so it equals the size only when both sides
    // fit. A 1000 × 800 picture is bounded to 1000 × 700, differs, and is scaled by 0.875 to 875 ×
    // 700.
    if (image.isNull() || image.size().boundedTo(most) == image.size())
        return data;
    image = image.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // PNG keeps transparency and loses no detail. If encoding fails, the full-size original is
    // returned, so the logo is still printed.
    return image.save(&buffer, "PNG") ? png : data;
}

TfrmFirmaBilgileri::TfrmFirmaBilgileri(QWidget *Owner)
    : QDialog(Owner)
{
    setObjectName(QStringLiteral("frmFirmaBilgileri"));
    setWindowTitle(caption());
    setFont(Look::MainFont());

    auto line = [this](const char *name, int maxLength, const QString &value) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(maxLength);
        edit->setText(value.left(maxLength));
        edit->setMinimumWidth(420);
        return edit;
    };
    txtFirmaAdi = line("txtFirmaAdi", MaxNameLength, Settings::FirmName());
    txtFirmaAdi->setPlaceholderText(QStringLiteral("Örnek Profil Sanayi ve Ticaret Ltd. Şti."));
    txtAdres = textBox(this, "txtAdres", 3);
    txtAdres->setPlainText(Settings::FirmAddress().left(MaxAddressLength));
    limitLength(txtAdres, MaxAddressLength);
    txtVergiDairesi = line("txtVergiDairesi", MaxShortLength, Settings::FirmTaxOffice());
    txtVergiNo = line("txtVergiNo", 20, Settings::FirmTaxNumber());
    txtTelefon = line("txtTelefon", MaxNameLength, Settings::FirmPhones());
    txtTelefon->setPlaceholderText(QStringLiteral("0 (212) 555 00 00 · 0 (532) 555 00 00"));
    txtEPosta = line("txtEPosta", MaxNameLength, Settings::FirmEmail());

    // Only displays the path: saving uses FLogoFile, so neither the length limit nor the native
    // separators here affect what is stored.
    txtLogo = line("txtLogo", 1000, QString());
    txtLogo->setReadOnly(true);
    txtLogo->setPlaceholderText(QStringLiteral("Logo yok"));
    btnLogoSec = new QPushButton(QStringLiteral("&Seç…"), this);
    btnLogoSec->setObjectName(QStringLiteral("btnLogoSec"));
    btnLogoSec->setAccessibleName(QStringLiteral("Logo Seç"));
    btnLogoKaldir = new QPushButton(QStringLiteral("Kaldır"), this);
    btnLogoKaldir->setObjectName(QStringLiteral("btnLogoKaldir"));
    btnLogoKaldir->setAccessibleName(QStringLiteral("Logoyu Kaldır"));
    lblLogoOnizleme = new QLabel(this);
    lblLogoOnizleme->setObjectName(QStringLiteral("lblLogoOnizleme"));
    lblLogoOnizleme->setAccessibleName(QStringLiteral("Logo Önizleme"));
    lblLogoOnizleme->setFixedSize(PreviewSize);
    lblLogoOnizleme->setAlignment(Qt::AlignCenter);
    lblLogoOnizleme->setWordWrap(true);
    lblLogoOnizleme->setFrameShape(QFrame::StyledPanel);
    lblLogoOnizleme->setStyleSheet(QStringLiteral("QLabel { background: white; }"));

    txtSartlar = textBox(this, "txtSartlar", 6);
    txtSartlar->setPlainText(Settings::QuoteTerms().left(MaxTermsLength));
    limitLength(txtSartlar, MaxTermsLength);
    btnSartlarVarsayilan = new QPushButton(QStringLiteral("&Varsayılan Şartlar"), this);
    btnSartlarVarsayilan->setObjectName(QStringLiteral("btnSartlarVarsayilan"));

    // Captions are the inputs' accessible names.
    auto *firm = new QGroupBox(QStringLiteral("Firma"), this);
    firm->setObjectName(QStringLiteral("gbFirma"));
    auto *form = new QFormLayout(firm);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    // field is what the row shows and input is what the label's shortcut focuses; they differ only
    // for the logo, whose field is a panel. The accessible name drops the shortcut mark, so
    // "A&dres" is announced as "Adres".
    auto row = [this, form](const QString &text, QWidget *field, QWidget *input) {
        auto *label = new QLabel(text, this);
        label->setBuddy(input);
        input->setAccessibleName(QString(text).remove(u'&'));
        form->addRow(label, field);
    };
    row(QStringLiteral("Firma &Adı"), txtFirmaAdi, txtFirmaAdi);
    row(QStringLiteral("A&dres"), txtAdres, txtAdres);
    row(QStringLiteral("Vergi Dai&resi"), txtVergiDairesi, txtVergiDairesi);
    row(QStringLiteral("Vergi &No"), txtVergiNo, txtVergiNo);
    row(QStringLiteral("&Telefon"), txtTelefon, txtTelefon);
    row(QStringLiteral("&E-posta"), txtEPosta, txtEPosta);

    auto *logoRow = new QWidget(this);
    logoRow->setObjectName(QStringLiteral("pnlLogo"));
    auto *logoLayout = new QGridLayout(logoRow);
    logoLayout->setContentsMargins(0, 0, 0, 0);
    logoLayout->addWidget(txtLogo, 0, 0, 1, 2);
    logoLayout->addWidget(btnLogoSec, 1, 0, Qt::AlignLeft | Qt::AlignTop);
    logoLayout->addWidget(btnLogoKaldir, 2, 0, Qt::AlignLeft | Qt::AlignTop);
    // The preview spans rows 1 to 3 beside the two buttons, and the empty row 3 takes up the spare
    // height, keeping the buttons together at the top.
    logoLayout->addWidget(lblLogoOnizleme, 1, 1, 3, 1, Qt::AlignRight | Qt::AlignTop);
    logoLayout->setRowStretch(3, 1);
    row(QStringLiteral("&Logo"), logoRow, txtLogo);

    auto *terms = new QGroupBox(QStringLiteral("Teklif Şartları"), this);
    terms->setObjectName(QStringLiteral("gbSartlar"));
    txtSartlar->setAccessibleName(QStringLiteral("Teklif Şartları"));
    auto *termsLayout = new QVBoxLayout(terms);
    auto *termsHint = new QLabel(
        QStringLiteral("Resmi teklifin altında yazılır; her satır ayrı bir madde olur."), this);
    termsHint->setObjectName(QStringLiteral("lblSartlarAciklama"));
    termsHint->setStyleSheet(QStringLiteral("QLabel { font-weight: normal; color: #555b63; }"));
    termsHint->setBuddy(txtSartlar);
    termsLayout->addWidget(termsHint);
    termsLayout->addWidget(txtSartlar);
    termsLayout->addWidget(btnSartlarVarsayilan, 0, Qt::AlignLeft);

    btnKaydet = new QPushButton(QStringLiteral("Kaydet"), this);
    btnKaydet->setObjectName(QStringLiteral("btnKaydet"));
    // Enter in a single-line input saves the form; the multi-line boxes keep Enter for a new line.
    btnKaydet->setDefault(true);
    btnIptal = new QPushButton(QStringLiteral("İptal"), this);
    btnIptal->setObjectName(QStringLiteral("btnIptal"));
    const QList<QIcon> &icons = Look::ButtonSvg20();
    btnKaydet->setIcon(icons.value(iiKaydet));
    btnIptal->setIcon(icons.value(iiIptal));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnKaydet);
    buttons->addWidget(btnIptal);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(firm);
    layout->addWidget(terms);
    layout->addLayout(buttons);

    connect(btnLogoSec, &QPushButton::clicked, this, Guarded([this] { btnLogoSecClick(); }));
    connect(btnLogoKaldir, &QPushButton::clicked, this, Guarded([this] { btnLogoKaldirClick(); }));
    connect(btnSartlarVarsayilan, &QPushButton::clicked, this,
            Guarded([this] { btnSartlarVarsayilanClick(); }));
    connect(btnKaydet, &QPushButton::clicked, this, Guarded([this] { btnKaydetClick(); }));
    connect(btnIptal, &QPushButton::clicked, this, &QDialog::reject);

    // A stored logo that went missing is shown as such, and kept until the
    // user removes or replaces it.
    FLogoFile = Settings::FirmLogoFile();
    showLogo();
}

// Rebuilds path, tooltip, remove button and preview from FLogoFile, so it has to be called after
// each change of that field.
void TfrmFirmaBilgileri::showLogo()
{
    txtLogo->setText(QDir::toNativeSeparators(FLogoFile));
    txtLogo->setToolTip(txtLogo->text());
    btnLogoKaldir->setEnabled(!FLogoFile.isEmpty());
    lblLogoOnizleme->setPixmap(QPixmap());
    if (FLogoFile.isEmpty()) {
        lblLogoOnizleme->setText(QStringLiteral("Logo yok"));
        return;
    }
    QString reason;
    // ReadLogoFile decodes the picture only to check it and hands back bytes, so it is decoded a
    // second time for the preview. Either step can supply the reason shown.
    const QByteArray data = ReadLogoFile(FLogoFile, &reason);
    QImage image;
    if (!data.isEmpty())
        image = decodeLogo(data, &reason);
    if (image.isNull()) {
        lblLogoOnizleme->setText(reason + QStringLiteral("\nTeklif logosuz yazdırılır."));
        return;
    }
    // Leaves 192 × 92 pixels inside the frame. A 400 × 100 logo is scaled by 0.48 to 192 × 48; one
    // that already fits keeps its size and is not enlarged.
    const QSize room = PreviewSize - QSize(8, 8);
    lblLogoOnizleme->setText(QString());
    lblLogoOnizleme->setPixmap(QPixmap::fromImage(
        image.size().boundedTo(room) == image.size()
            ? image
            : image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// The file is checked before anything changes, so a refused path leaves the present logo in place.
bool TfrmFirmaBilgileri::SetLogoFile(const QString &Path)
{
    QString reason;
    if (ReadLogoFile(Path, &reason).isEmpty()) {
        ui::messageBox(this,
                       QStringLiteral("Logo olarak kullanılamaz:\n%1\n\n%2")
                           .arg(QDir::toNativeSeparators(Path), reason),
                       caption(), QMessageBox::Warning);
        return false;
    }
    // Made absolute because the path is stored and used later, when the working directory may be
    // another one.
    FLogoFile = QFileInfo(Path).absoluteFilePath();
    showLogo();
    return true;
}

void TfrmFirmaBilgileri::btnLogoSecClick()
{
    // Starts in the present logo's folder, then falls back to the pictures folder and finally the
    // home directory. Each candidate is tested, since a stored path may lie on a drive or in a
    // folder that is gone.
    QString folder = FLogoFile.isEmpty() ? QString() : QFileInfo(FLogoFile).absolutePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString path = logoSecici()(this, folder);
    if (!path.isEmpty())
        SetLogoFile(path);
}

void TfrmFirmaBilgileri::btnLogoKaldirClick()
{
    // Forgets the path only; the picture file stays on disk, and Settings keep the old logo until
    // the form is saved.
    FLogoFile.clear();
    showLogo();
}

void TfrmFirmaBilgileri::btnSartlarVarsayilanClick()
{
    // Replaces whatever is in the box and clears its undo history, so Ctrl+Z does not bring the
    // old terms back. limitLength applies to the defaults too, and they are stored only on saving.
    txtSartlar->setPlainText(Settings::DefaultQuoteTerms());
    txtSartlar->setFocus();
}

void TfrmFirmaBilgileri::btnKaydetClick()
{
    // Runs before the first setter, so a rejected address leaves all settings as they were instead
    // of half of them changed.
    if (!TZorunluGiris::CheckEmailFormat(QStringLiteral("E-posta"), txtEPosta->text().trimmed(),
                                         txtEPosta))
        return;
    Settings::SetFirmName(txtFirmaAdi->text().trimmed());
    Settings::SetFirmAddress(txtAdres->toPlainText().trimmed());
    Settings::SetFirmTaxOffice(txtVergiDairesi->text().trimmed());
    Settings::SetFirmTaxNumber(txtVergiNo->text().trimmed());
    Settings::SetFirmPhones(txtTelefon->text().trimmed());
    Settings::SetFirmEmail(txtEPosta->text().trimmed());
    Settings::SetFirmLogoFile(FLogoFile);
    Settings::SetQuoteTerms(txtSartlar->toPlainText().trimmed());
    accept();
}

bool FirmaBilgileriDuzenle(QWidget *Parent)
{
    // The firm's details are on every offer: changing them takes the edit right.
    if (CurrentUser.DUZENLE == 0)
        return YetkiYok(1);
    // Lives on the stack for the length of the modal exec(), so this dialog must not be given
    // WA_DeleteOnClose.
    TfrmFirmaBilgileri dialog(Parent);
    return dialog.exec() == QDialog::Accepted;
}

QAction *AddFirmaBilgileriCommand(QWidget *Owner, QMenu *Menu)
{
    QAction *a = Menu->addAction(ui::themeIcon(QStringLiteral("document-properties"),
                                               QStringLiteral(":/app/icons/tools.svg")),
                                 QStringLiteral("&Firma Bilgileri…"));
    a->setObjectName(QStringLiteral("niFirmaBilgileri"));
    a->setToolTip(QStringLiteral("Firma Bilgileri…"));
    a->setStatusTip(a->toolTip());
    // Owner is the connection's context, so the handler is not called once Owner is destroyed,
    // even if the menu and its action live longer.
    QObject::connect(a, &QAction::triggered, Owner,
                     Guarded([Owner] { FirmaBilgileriDuzenle(Owner); }));
    return a;
}

// Applies to all later logo choices in the process, including those of a dialog that is already
// open, because the picker is looked up at each click.
void SetLogoSecici(TLogoSecici Secici)
{
    // An empty one brings the file dialog back.
    logoSecici() = Secici ? std::move(Secici) : defaultLogoSecici();
}
