/*
 * Shows the page, band or object selected in a DesignDocument as a form, and writes edits back to
 * that document. The constructor builds three stacked forms and then wires their widgets. A user's
 * edit goes through editObject, editBand or editPage, which copy the whole template, alter the
 * copy and hand it to DesignDocument::change. In the other direction, the document's changed and
 * selectionChanged signals run refresh, which loads the widgets from the model. The shared
 * m_refreshing flag separates the two paths: while it is set, signals raised by loading a widget
 * must not turn into edits.
 */
#include "report/PropertyPanel.h"

#include "report/Error.h"
#include "report/Image.h"
#include "report/Limits.h"
#include "report/Texts.h"
#include "ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace report {

namespace {

// The values are indexes into m_pages, so they must follow the order in which the constructor adds
// the three form pages.
enum PageIndex { PagePage = 0, BandPage = 1, ObjectPage = 2 };

// Loads a length held in micrometres into a box that shows millimetres: 12500 becomes 12.5. Equal
// values are left alone, so text being edited is not reformatted for nothing.
void setIfDifferent(QDoubleSpinBox *box, int um)
{
    // Dividing by 1000.0 keeps the fraction; an integer division would show 12500 as 12.
    const double mm = um / 1000.0;
    // qFuzzyCompare is relative and does not work when one side is 0, a normal value for margins
    // and positions. Adding 1 to both sides moves the comparison away from zero.
    if (!qFuzzyCompare(box->value() + 1, mm + 1))
        box->setValue(mm);
}

// Selects the entry whose item data equals the value, so the order of the entries does not matter.
// A value without an entry gives index -1, which leaves the box with nothing selected.
void setComboData(QComboBox *box, int value)
{
    const int i = box->findData(value);
    if (i != box->currentIndex())
        box->setCurrentIndex(i);
}

// For the editable boxes, whose text need not be in the list. Skipping equal text matters because
// refresh can run while the user is typing, and setting the text again would move the cursor.
void setComboText(QComboBox *box, const QString &text)
{
    if (box->currentText() != text)
        box->setEditText(text);
}

// Puts the model's name back into a name field. The name handlers turn rejected text red without
// storing it, so the field then differs from the model; the next refresh restores the stored name
// and clears the red together. When the texts agree, cursor and palette stay as they are.
void setLine(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text) {
        edit->setText(text);
        edit->setPalette(QPalette());
    }
}

// Creates an empty page and passes its form layout out through the pointer. The constructor gives
// it &m_form, so the row helpers called afterwards add to this page until the next formPage call.
QWidget *formPage(QFormLayout **form)
{
    auto *page = new QWidget;
    *form = new QFormLayout(page);
    (*form)->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    (*form)->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The page has no parent yet; QStackedWidget::addWidget takes ownership of it.
    return page;
}

} // namespace

// Fills all widgets before connecting signals, so that adding items or setting ranges cannot reach
// the edit handlers. The closing refresh then loads the current selection. The data set names are
// only suggestions for the band's editable box and are not read again later.
PropertyPanel::PropertyPanel(DesignDocument *doc, const QStringList &dataSets, QWidget *parent)
    : QWidget(parent)
    , m_doc(doc)
{
    const Texts &tx = texts();
    setObjectName(QStringLiteral("propertyPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_selector = new QComboBox(this);
    m_selector->setObjectName(QStringLiteral("cmbSelection"));
    m_selector->setAccessibleName(tx.properties);
    layout->addWidget(m_selector);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lblPropertyGroup"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setContentsMargins(2, 6, 2, 2);
    layout->addWidget(m_title);

    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);
    // The stretch takes up the spare height, which keeps the forms at the top of the panel.
    layout->addStretch(1);

    // --- page
    m_pages->addWidget(formPage(&m_form));
    m_paper = comboBox(QStringLiteral("cmbPaper"), tx.propPaper);
    const std::pair<Paper, QString> papers[] = {
        {Paper::A3, QStringLiteral("A3")},       {Paper::A4, QStringLiteral("A4")},
        {Paper::A5, QStringLiteral("A5")},       {Paper::A6, QStringLiteral("A6")},
        {Paper::B5, QStringLiteral("B5")},       {Paper::Letter, QStringLiteral("Letter")},
        {Paper::Legal, QStringLiteral("Legal")}, {Paper::Custom, tx.custom}};
    for (const auto &[paper, name] : papers)
        m_paper->addItem(name, int(paper));
    // The cast to double keeps fractions of a millimetre in the lower limit, where an integer
    // division would cut them off.
    m_paperWidth = mmBox(QStringLiteral("spnPaperWidth"), tx.propPaperWidth,
                         limits::minPaperSide / double(umPerMm));
    m_paperHeight = mmBox(QStringLiteral("spnPaperHeight"), tx.propPaperHeight,
                          limits::minPaperSide / double(umPerMm));
    m_orientation = comboBox(QStringLiteral("cmbOrientation"), tx.propOrientation);
    m_orientation->addItem(tx.portrait, int(Orientation::Portrait));
    m_orientation->addItem(tx.landscape, int(Orientation::Landscape));
    m_marginLeft = mmBox(QStringLiteral("spnMarginLeft"), tx.propMarginLeft, 0);
    m_marginTop = mmBox(QStringLiteral("spnMarginTop"), tx.propMarginTop, 0);
    m_marginRight = mmBox(QStringLiteral("spnMarginRight"), tx.propMarginRight, 0);
    m_marginBottom = mmBox(QStringLiteral("spnMarginBottom"), tx.propMarginBottom, 0);

    // --- band
    m_pages->addWidget(formPage(&m_form));
    m_bandName = nameEdit(QStringLiteral("txtBandName"), tx.propName);
    // A label rather than an input: the type of a band is shown here but cannot be changed.
    m_bandType = new QLabel;
    m_bandType->setObjectName(QStringLiteral("lblBandType"));
    m_form->addRow(tx.propBandType, m_bandType);
    m_bandHeight = mmBox(QStringLiteral("spnBandHeight"), tx.propHeight, 0);
    m_dataSet = comboBox(QStringLiteral("cmbDataSet"), tx.propDataSet);
    m_dataSet->setEditable(true);
    // The empty first entry lets the user choose to have no data set.
    m_dataSet->addItem(QString());
    m_dataSet->addItems(dataSets);
    m_bandStretch = checkBox(QStringLiteral("chkBandStretch"), tx.propBandStretch);
    m_everyPage = checkBox(QStringLiteral("chkEveryPage"), tx.propEveryPage);

    // --- text object
    m_pages->addWidget(formPage(&m_form));
    m_name = nameEdit(QStringLiteral("txtObjectName"), tx.propName);
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("txtObjectText"));
    m_text->setAccessibleName(tx.propText);
    // Tab moves on to the next field, as in the rest of the form, instead of being typed into the
    // text.
    m_text->setTabChangesFocus(true);
    // Room for four lines of the current font, plus 12 pixels for the frame and inner margins.
    m_text->setFixedHeight(m_text->fontMetrics().lineSpacing() * 4 + 12);
    m_form->addRow(tx.propText, m_text);
    // Positions may be negative, down to -1000 mm, while width and height below start at 0.1 mm so
    // that an object cannot be shrunk to nothing here.
    m_left = mmBox(QStringLiteral("spnLeft"), tx.propLeft, -1000);
    m_top = mmBox(QStringLiteral("spnTop"), tx.propTop, -1000);
    m_width = mmBox(QStringLiteral("spnWidth"), tx.propWidth, 0.1);
    m_height = mmBox(QStringLiteral("spnHeight"), tx.propHeight, 0.1);
    m_font = comboBox(QStringLiteral("cmbFont"), tx.propFont);
    m_font->setEditable(true);
    // Without NoInsert, pressing Enter would add the typed text to the list as a new entry.
    m_font->setInsertPolicy(QComboBox::NoInsert);
    QStringList families = QFontDatabase::families();
    // Arial is taken out before being put in front, so it comes first, appears once, and is
    // offered even where the system does not list it.
    families.removeAll(QStringLiteral("Arial"));
    families.prepend(QStringLiteral("Arial"));
    m_font->addItems(families);
    m_fontSize = new QSpinBox;
    m_fontSize->setObjectName(QStringLiteral("spnFontSize"));
    m_fontSize->setAccessibleName(tx.propFontSize);
    m_fontSize->setRange(limits::minFontSize, limits::maxFontSize);
    m_fontSize->setSuffix(tx.unitPx);
    m_fontSize->setKeyboardTracking(false);
    m_form->addRow(tx.propFontSize, m_fontSize);
    {
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        // The tuples carry the address of each member pointer, so the loop both creates the check
        // box and stores it in its member.
        for (auto [box, name, caption] :
             {std::tuple{&m_bold, "chkBold", tx.propBold},
              std::tuple{&m_italic, "chkItalic", tx.propItalic},
              std::tuple{&m_underline, "chkUnderline", tx.propUnderline}}) {
            *box = new QCheckBox(caption);
            (*box)->setObjectName(QLatin1String(name));
            (*box)->setAccessibleName(caption);
            h->addWidget(*box);
        }
        h->addStretch(1);
        m_form->addRow(QString(), row);
        // The three boxes share one form row, and a row is hidden through its field widget. The
        // container is therefore kept for refresh, which hides the row for images.
        m_styleRow = row;
    }
    m_hAlign = comboBox(QStringLiteral("cmbHAlign"), tx.propHAlign);
    m_hAlign->addItem(tx.alignLeft, int(HAlign::Left));
    m_hAlign->addItem(tx.alignCenter, int(HAlign::Center));
    m_hAlign->addItem(tx.alignRight, int(HAlign::Right));
    m_vAlign = comboBox(QStringLiteral("cmbVAlign"), tx.propVAlign);
    m_vAlign->addItem(tx.alignTop, int(VAlign::Top));
    m_vAlign->addItem(tx.alignCenter, int(VAlign::Center));
    m_vAlign->addItem(tx.alignBottom, int(VAlign::Bottom));
    {
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        // The accessible name puts the group in front of the side, because the bare caption of a
        // side would not tell a screen reader that it belongs to the frame.
        for (auto [box, name, caption] :
             {std::tuple{&m_frameLeft, "chkFrameLeft", tx.sideLeft},
              std::tuple{&m_frameTop, "chkFrameTop", tx.sideTop},
              std::tuple{&m_frameRight, "chkFrameRight", tx.sideRight},
              std::tuple{&m_frameBottom, "chkFrameBottom", tx.sideBottom}}) {
            *box = new QCheckBox(caption);
            (*box)->setObjectName(QLatin1String(name));
            (*box)->setAccessibleName(QStringLiteral("%1: %2").arg(tx.propFrame, caption));
            h->addWidget(*box);
        }
        h->addStretch(1);
        m_form->addRow(tx.propFrame, row);
    }
    m_frameWidth = mmBox(QStringLiteral("spnFrameWidth"), tx.propFrameWidth, 0);
    // Narrows the general length range set by mmBox; frames also need the finer step of 0.05 mm.
    m_frameWidth->setMaximum(limits::maxFrameWidth / double(umPerMm));
    m_frameWidth->setDecimals(2);
    m_frameWidth->setSingleStep(0.05);
    m_format = comboBox(QStringLiteral("cmbFormat"), tx.propFormat);
    m_format->setEditable(true);
    m_format->setInsertPolicy(QComboBox::NoInsert);
    m_format->addItems({QString(), QStringLiteral("#,##0.00"), QStringLiteral("#,##0.00 ₺"),
                        QStringLiteral("#,##0"), QStringLiteral(",0.00 ₺;-,0.00 ₺")});
    m_format->lineEdit()->setPlaceholderText(tx.noFormat);
    m_wordWrap = checkBox(QStringLiteral("chkWordWrap"), tx.propWordWrap);
    m_stretch = checkBox(QStringLiteral("chkStretch"), tx.propStretch);
    m_shrink = checkBox(QStringLiteral("chkShrink"), tx.propShrink);
    {
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        m_imageFile = new QLineEdit;
        m_imageFile->setObjectName(QStringLiteral("txtImageFile"));
        m_imageFile->setAccessibleName(tx.propImageFile);
        m_chooseImage = new QPushButton(tx.chooseImage);
        m_chooseImage->setObjectName(QStringLiteral("btnChooseImage"));
        m_chooseImage->setAccessibleName(tx.propImageFile + QLatin1Char(' ') + tx.chooseImage);
        h->addWidget(m_imageFile, 1);
        h->addWidget(m_chooseImage);
        m_form->addRow(tx.propImageFile, row);
        m_imageRow = row;
    }
    m_embedImage = checkBox(QStringLiteral("chkEmbedImage"), tx.propEmbedImage);
    m_keepAspect = checkBox(QStringLiteral("chkKeepAspect"), tx.propKeepAspect);
    // m_form is only a cursor for building. The object page is the last one built, so its layout
    // is kept here under its own name for showing and hiding rows.
    m_objectForm = m_form;

    // --- wiring
    connect(m_selector, &QComboBox::activated, this, [this](int index) {
        // Each entry carries its band and object index as a point, with -1 for none: (1, 2) is
        // object 2 of band 1, and (1, -1) is band 1 itself. The activated signal fires only on a
        // user's choice, so rebuilding the list does not change the selection.
        const QPoint p = m_selector->itemData(index).toPoint();
        m_doc->select({p.x(), p.y()});
    });
    // Connects a millimetre box to a setter that takes the converted length. The box's object name
    // doubles as the property key, so it must be unique among the properties of the same target.
    auto mmEdit = [this](QDoubleSpinBox *box, auto apply) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, box, apply](double v) {
            if (!m_refreshing)
                apply(box->objectName(), mm(v));
        });
    };
    // Adapts a change of the rectangle to an edit of the whole object, so the four geometry boxes
    // each need only a one-line setter.
    auto objectRect = [this](const QString &key, auto setter) {
        editObject(key, [setter](TextObject &o) { setter(o.rect); });
    };
    // The lambdas copy objectRect, since it is local to the constructor while the connection lives
    // on. moveLeft and moveTop shift the rectangle and keep its size; setWidth and setHeight keep
    // the top left corner.
    mmEdit(m_left,
           [=](const QString &k, int v) { objectRect(k, [v](QRect &r) { r.moveLeft(v); }); });
    mmEdit(m_top, [=](const QString &k, int v) { objectRect(k, [v](QRect &r) { r.moveTop(v); }); });
    mmEdit(m_width,
           [=](const QString &k, int v) { objectRect(k, [v](QRect &r) { r.setWidth(v); }); });
    mmEdit(m_height,
           [=](const QString &k, int v) { objectRect(k, [v](QRect &r) { r.setHeight(v); }); });
    mmEdit(m_frameWidth, [this](const QString &k, int v) {
        editObject(k, [v](TextObject &o) { o.frameWidth = v; });
    });
    mmEdit(m_bandHeight, [this](const QString &k, int v) {
        editBand(k, [v](Band &b) { b.height = std::max(0, v); });
    });
    // customSize is kept in portrait order while the boxes show the page as it is turned. In
    // landscape the shown width is therefore the stored height: entering 300 mm there sets
    // customSize's height to 300000. The height box below does the reverse.
    mmEdit(m_paperWidth, [this](const QString &k, int v) {
        editPage(k, [v](PageSettings &p) {
            (p.orientation == Orientation::Portrait ? p.customSize.rwidth()
                                                    : p.customSize.rheight()) = v;
        });
    });
    mmEdit(m_paperHeight, [this](const QString &k, int v) {
        editPage(k, [v](PageSettings &p) {
            (p.orientation == Orientation::Portrait ? p.customSize.rheight()
                                                    : p.customSize.rwidth()) = v;
        });
    });
    mmEdit(m_marginLeft, [this](const QString &k, int v) {
        editPage(k, [v](PageSettings &p) { p.marginLeft = v; });
    });
    mmEdit(m_marginTop, [this](const QString &k, int v) {
        editPage(k, [v](PageSettings &p) { p.marginTop = v; });
    });
    mmEdit(m_marginRight, [this](const QString &k, int v) {
        editPage(k, [v](PageSettings &p) { p.marginRight = v; });
    });
    mmEdit(m_marginBottom, [this](const QString &k, int v) {
        editPage(k, [v](PageSettings &p) { p.marginBottom = v; });
    });

    // Fires on each keystroke and also when refresh sets the text; the second case is stopped by
    // the m_refreshing check in editObject.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_text->toPlainText();
        editObject(QStringLiteral("text"), [text](TextObject &o) { o.text = text; });
    });
    // Checks the name while it is typed and stores it only when it is acceptable; otherwise the
    // text turns red and the model keeps the old name. The object's own name in another case, such
    // as "Total" for "total", is accepted before nameIsFree, which could find the object itself.
    // textEdited is not emitted by setText, so refresh does not come through here.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &name) {
        const TextObject *o = m_doc->selectedObject();
        const bool ok = o && (name.compare(o->name, Qt::CaseInsensitive) == 0 || nameIsFree(name));
        QPalette p;
        if (!ok)
            p.setColor(QPalette::Text, Qt::red);
        m_name->setPalette(p);
        if (ok)
            editObject(QStringLiteral("name"), [name](TextObject &o) { o.name = name; });
    });
    // The same rule as for objects. Names are shared between bands and objects, so a band cannot
    // take the name of an object either.
    connect(m_bandName, &QLineEdit::textEdited, this, [this](const QString &name) {
        const Band *b = m_doc->selectedBand();
        const bool ok = b && (name.compare(b->name, Qt::CaseInsensitive) == 0 || nameIsFree(name));
        QPalette p;
        if (!ok)
            p.setColor(QPalette::Text, Qt::red);
        m_bandName->setPalette(p);
        if (ok)
            editBand(QStringLiteral("name"), [name](Band &b) { b.name = name; });
    });
    connect(m_font, &QComboBox::currentTextChanged, this, [this](const QString &family) {
        // Clearing the field in order to type another family is not an edit; the object keeps its
        // last font until there is text again.
        if (!family.trimmed().isEmpty())
            editObject(QStringLiteral("font"),
                       [family](TextObject &o) { o.fontFamily = family.trimmed(); });
    });
    connect(m_fontSize, &QSpinBox::valueChanged, this, [this](int v) {
        editObject(QStringLiteral("fontSize"), [v](TextObject &o) { o.fontSize = v; });
    });
    // Unlike the font, an empty text is stored here, because it means that no format is set.
    connect(m_format, &QComboBox::currentTextChanged, this, [this](const QString &f) {
        editObject(QStringLiteral("format"), [f](TextObject &o) { o.format = f; });
    });
    connect(m_dataSet, &QComboBox::currentTextChanged, this, [this](const QString &ds) {
        editBand(QStringLiteral("dataSet"), [ds](Band &b) { b.dataSet = ds.trimmed(); });
    });
    connect(m_hAlign, &QComboBox::activated, this, [this](int i) {
        const auto a = HAlign(m_hAlign->itemData(i).toInt());
        editObject(QStringLiteral("hAlign"), [a](TextObject &o) { o.hAlign = a; });
    });
    connect(m_vAlign, &QComboBox::activated, this, [this](int i) {
        const auto a = VAlign(m_vAlign->itemData(i).toInt());
        editObject(QStringLiteral("vAlign"), [a](TextObject &o) { o.vAlign = a; });
    });
    connect(m_paper, &QComboBox::activated, this, [this](int i) {
        const auto paper = Paper(m_paper->itemData(i).toInt());
        editPage(QStringLiteral("paper"), [paper](PageSettings &p) {
            // On the switch to Custom, the current paper becomes the starting size, so the page
            // does not jump. The size is turned back to portrait order first: A4 in landscape,
            // 297000 x 210000, is stored as 210000 x 297000. Choosing Custom again leaves the
            // existing custom size alone.
            if (paper == Paper::Custom && p.paper != Paper::Custom) {
                QSize s = p.paperSize();
                if (p.orientation == Orientation::Landscape)
                    s.transpose();
                p.customSize = s;
            }
            p.paper = paper;
        });
    });
    connect(m_orientation, &QComboBox::activated, this, [this](int i) {
        const auto o = Orientation(m_orientation->itemData(i).toInt());
        editPage(QStringLiteral("orientation"), [o](PageSettings &p) { p.orientation = o; });
    });
    // The check box counterpart of mmEdit. The toggled signal also fires on setChecked, so the
    // m_refreshing check is what keeps loading from counting as editing.
    auto flag = [this](QCheckBox *box, auto apply) {
        connect(box, &QCheckBox::toggled, this, [this, box, apply](bool on) {
            if (!m_refreshing)
                apply(box->objectName(), on);
        });
    };
    flag(m_bold, [this](const QString &k, bool on) {
        editObject(k, [on](TextObject &o) { o.bold = on; });
    });
    flag(m_italic, [this](const QString &k, bool on) {
        editObject(k, [on](TextObject &o) { o.italic = on; });
    });
    flag(m_underline, [this](const QString &k, bool on) {
        editObject(k, [on](TextObject &o) { o.underline = on; });
    });
    flag(m_wordWrap, [this](const QString &k, bool on) {
        editObject(k, [on](TextObject &o) { o.wordWrap = on; });
    });
    flag(m_stretch, [this](const QString &k, bool on) {
        editObject(k, [on](TextObject &o) { o.stretch = on; });
    });
    flag(m_shrink, [this](const QString &k, bool on) {
        editObject(k, [on](TextObject &o) { o.shrinkToFit = on; });
    });
    flag(m_keepAspect, [this](const QString &k, bool on) {
        editObject(k, [on](TextObject &o) { o.keepAspect = on; });
    });
    // editingFinished comes with Enter and again when the field loses focus, even if nothing was
    // typed. Comparing with the stored name prevents a needless reload and an empty edit.
    connect(m_imageFile, &QLineEdit::editingFinished, this, [this] {
        const TextObject *o = m_doc->selectedObject();
        if (!m_refreshing && o && o->isImage() && m_imageFile->text() != o->imageFile)
            setImageFile(m_imageFile->text(), m_embedImage->isChecked());
    });
    connect(m_chooseImage, &QPushButton::clicked, this, [this] {
        const TextObject *o = m_doc->selectedObject();
        if (!o || !o->isImage())
            return;
        // The dialog opens at the current image, or in the template's folder when the object has
        // no file yet.
        const QString start =
            o->imageFile.isEmpty() ? m_doc->model().folder : imagePath(*o, m_doc->model().folder);
        const QString path =
            QFileDialog::getOpenFileName(this, texts().propImageFile, start, texts().imageFilter);
        if (!path.isEmpty())
            setImageFile(path, m_embedImage->isChecked());
    });
    // Switching the box on reads the file into the object; switching it off drops the bytes and
    // leaves only the file name.
    connect(m_embedImage, &QCheckBox::toggled, this, [this](bool on) {
        const TextObject *o = m_doc->selectedObject();
        if (m_refreshing || !o || !o->isImage())
            return;
        // An image without a file name exists only as embedded bytes, so the box is ticked again.
        // The blocker keeps that from calling this handler a second time.
        if (!on && o->imageFile.isEmpty()) {
            // Nothing would be left to show.
            QSignalBlocker block(m_embedImage);
            m_embedImage->setChecked(true);
            return;
        }
        setImageFile(o->imageFile, on);
    });
    flag(m_bandStretch,
         [this](const QString &k, bool on) { editBand(k, [on](Band &b) { b.stretch = on; }); });
    flag(m_everyPage,
         [this](const QString &k, bool on) { editBand(k, [on](Band &b) { b.everyPage = on; }); });
    const std::pair<QCheckBox *, FrameSide> sides[] = {{m_frameLeft, FrameSide::Left},
                                                       {m_frameTop, FrameSide::Top},
                                                       {m_frameRight, FrameSide::Right},
                                                       {m_frameBottom, FrameSide::Bottom}};
    for (const auto &[box, side] : sides) {
        // The init capture copies the side into the lambda, which outlives the loop; a structured
        // binding cannot be captured by its plain name before C++20.
        flag(box, [this, side = side](const QString &k, bool on) {
            editObject(k, [on, side](TextObject &o) { o.frame.setFlag(side, on); });
        });
    }

    // An edit made in this panel comes back through the same signals, which is why the loading
    // helpers avoid touching widgets that already hold the right value.
    connect(m_doc, &DesignDocument::changed, this, &PropertyPanel::refresh);
    connect(m_doc, &DesignDocument::selectionChanged, this, &PropertyPanel::refresh);
    refresh();
}

// Adds a length box to the form being built, so formPage must have been called first. The limits
// are in millimetres, and the maximum is the general one that a caller may lower afterwards.
QDoubleSpinBox *PropertyPanel::mmBox(const QString &name, const QString &caption, double min)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setAccessibleName(caption);
    box->setRange(min, limits::maxLength / double(umPerMm));
    box->setDecimals(2);
    box->setSingleStep(1);
    box->setSuffix(texts().unitMm);
    // Without keyboard tracking, valueChanged waits for Enter, loss of focus or a step. Typing 125
    // is then one edit to 125 rather than edits to 1, 12 and 125.
    box->setKeyboardTracking(false);
    m_form->addRow(caption, box);
    return box;
}

QCheckBox *PropertyPanel::checkBox(const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(name);
    box->setAccessibleName(caption);
    m_form->addRow(QString(), box);
    return box;
}

QComboBox *PropertyPanel::comboBox(const QString &name, const QString &caption)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->setAccessibleName(caption);
    m_form->addRow(caption, box);
    return box;
}

// Creates a name field whose validator refuses other characters as they are typed. An empty field
// is still possible while editing, so nameIsFree has to reject it. The validator is owned by the
// field.
QLineEdit *PropertyPanel::nameEdit(const QString &name, const QString &caption)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setAccessibleName(caption);
    // Names are read back inside expressions: letters, digits and "_".
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\p{L}\\p{N}_]+")), edit));
    m_form->addRow(caption, edit);
    return edit;
}

// Points the selected image at a file and, with embed, stores the file's bytes as well. The file
// is read before the model is touched, so a failed read leaves the object as it was. Name and
// bytes go into one edit and cannot get out of step.
void PropertyPanel::setImageFile(const QString &file, bool embed)
{
    const TextObject *o = m_doc->selectedObject();
    if (!o)
        return;
    const QString folder = m_doc->model().folder;
    // imagePath takes an object, so a copy carries the new file name and the path can be resolved
    // before anything is changed.
    TextObject probe = *o;
    probe.imageFile = file;
    const QString path = imagePath(probe, folder);
    // Files beside the template are kept relative, so the folder can move.
    QString stored = QDir::fromNativeSeparators(file);
    if (!folder.isEmpty() && QFileInfo(path).absolutePath().startsWith(QDir(folder).absolutePath()))
        stored = QDir(folder).relativeFilePath(path);
    // Stays empty when embed is off or there is no path, and the edit below then also removes
    // bytes embedded earlier.
    QByteArray data;
    if (embed && !path.isEmpty()) {
        try {
            data = readImageFile(path, o->name);
        } catch (const Error &e) {
            ui::messageBox(this, e.message(), texts().warningCaption, QMessageBox::Warning);
            // The field or the check box already shows the refused choice; loading the model again
            // puts back what is really stored.
            refresh();
            return;
        }
    }
    editObject(QStringLiteral("imageFile"), [stored, data](TextObject &t) {
        t.imageFile = stored;
        t.imageData = data;
    });
}

// Looks through objects and bands alike, because they share one set of names. An empty name counts
// as taken.
bool PropertyPanel::nameIsFree(const QString &name) const
{
    return !name.isEmpty() && !m_doc->model().findObject(name) && !m_doc->model().findBand(name);
}

// Applies a change to the selected object. Does nothing during a refresh or without a selected
// object, so handlers may call it without checking. The null check comes before the selection's
// indexes are used to reach into the copy.
void PropertyPanel::editObject(const QString &property, const ObjectEdit &edit)
{
    const Selection sel = m_doc->selection();
    if (m_refreshing || !m_doc->selectedObject())
        return;
    // The model is never altered in place: the edit works on a full copy, and change receives the
    // finished template together with the selection.
    Template t = m_doc->model();
    edit(t.bands[std::size_t(sel.band)].objects[std::size_t(sel.object)]);
    // The key names the target and the property: the left edge of object 2 in band 0 gives
    // "o/0/2/spnLeft". The prefixes o, b and p keep objects, bands and the page apart.
    m_doc->change(t, texts().cmdChange, sel, DesignDocument::PropertyEdit,
                  QStringLiteral("o/%1/%2/%3").arg(sel.band).arg(sel.object).arg(property));
}

// As editObject, but it also requires that the band itself is selected, so a band field cannot act
// while the selection is something else.
void PropertyPanel::editBand(const QString &property, const BandEdit &edit)
{
    const Selection sel = m_doc->selection();
    if (m_refreshing || !sel.isBand() || !m_doc->selectedBand())
        return;
    Template t = m_doc->model();
    edit(t.bands[std::size_t(sel.band)]);
    m_doc->change(t, texts().cmdChange, sel, DesignDocument::PropertyEdit,
                  QStringLiteral("b/%1/%2").arg(sel.band).arg(property));
}

// Needs no check of the selection, since a template has exactly one page setting; the current
// selection is passed on unchanged.
void PropertyPanel::editPage(const QString &property, const PageEdit &edit)
{
    if (m_refreshing)
        return;
    Template t = m_doc->model();
    edit(t.page);
    m_doc->change(t, texts().cmdChange, m_doc->selection(), DesignDocument::PropertyEdit,
                  QStringLiteral("p/%1").arg(property));
}

// Rebuilds the list from the model: the page, then each band followed by its indented objects.
// Names and positions may have changed since the last call, so nothing is reused.
void PropertyPanel::refreshSelector()
{
    const Template &t = m_doc->model();
    const Texts &tx = texts();
    m_selector->clear();
    m_selector->addItem(tx.groupPage, QPoint(-1, -1));
    for (int b = 0; b < int(t.bands.size()); ++b) {
        const Band &band = t.bands[std::size_t(b)];
        m_selector->addItem(QStringLiteral("%1: %2").arg(tx.bandTypeName(band.type), band.name),
                            QPoint(b, -1));
        for (int o = 0; o < int(band.objects.size()); ++o)
            m_selector->addItem(QStringLiteral("    ") + band.objects[std::size_t(o)].name,
                                QPoint(b, o));
    }
    const Selection sel = m_doc->selection();
    // A selection that is not in the list gives -1, which max turns into 0, the page entry.
    m_selector->setCurrentIndex(std::max(0, m_selector->findData(QPoint(sel.band, sel.object))));
}

// Chooses the form that fits the selection and loads it from the model. m_refreshing must be set
// before the first widget is touched and cleared after the last, so an early return added in
// between would leave the panel ignoring edits.
void PropertyPanel::refresh()
{
    m_refreshing = true;
    const Texts &tx = texts();
    refreshSelector();
    const Selection sel = m_doc->selection();
    if (const TextObject *o = m_doc->selectedObject()) {
        m_pages->setCurrentIndex(ObjectPage);
        const bool image = o->isImage();
        m_title->setText(image ? tx.groupImage : tx.groupObject);
        // Text and image objects share this form. Rows that make sense for only one kind are
        // hidden for the other, while geometry, frame and stretch remain for both.
        for (QWidget *w :
             {static_cast<QWidget *>(m_text), static_cast<QWidget *>(m_font),
              static_cast<QWidget *>(m_fontSize), m_styleRow, static_cast<QWidget *>(m_hAlign),
              static_cast<QWidget *>(m_vAlign), static_cast<QWidget *>(m_format),
              static_cast<QWidget *>(m_wordWrap), static_cast<QWidget *>(m_shrink)})
            m_objectForm->setRowVisible(w, !image);
        for (QWidget *w : {m_imageRow, static_cast<QWidget *>(m_embedImage),
                           static_cast<QWidget *>(m_keepAspect)})
            m_objectForm->setRowVisible(w, image);
        if (m_imageFile->text() != o->imageFile)
            m_imageFile->setText(o->imageFile);
        // Ticked when bytes are stored, and also when there is no file name, which matches the
        // rule that such an image cannot be switched to a linked file.
        m_embedImage->setChecked(!o->imageData.isEmpty() || o->imageFile.isEmpty());
        m_keepAspect->setChecked(o->keepAspect);
        setLine(m_name, o->name);
        // setPlainText would reset the cursor and the field's undo history, so it must not run for
        // the text the user has just typed.
        if (m_text->toPlainText() != o->text)
            m_text->setPlainText(o->text);
        setIfDifferent(m_left, o->rect.x());
        setIfDifferent(m_top, o->rect.y());
        setIfDifferent(m_width, o->rect.width());
        setIfDifferent(m_height, o->rect.height());
        setComboText(m_font, o->fontFamily);
        m_fontSize->setValue(o->fontSize);
        m_bold->setChecked(o->bold);
        m_italic->setChecked(o->italic);
        m_underline->setChecked(o->underline);
        setComboData(m_hAlign, int(o->hAlign));
        setComboData(m_vAlign, int(o->vAlign));
        m_frameLeft->setChecked(o->frame.testFlag(FrameSide::Left));
        m_frameTop->setChecked(o->frame.testFlag(FrameSide::Top));
        m_frameRight->setChecked(o->frame.testFlag(FrameSide::Right));
        m_frameBottom->setChecked(o->frame.testFlag(FrameSide::Bottom));
        setIfDifferent(m_frameWidth, o->frameWidth);
        setComboText(m_format, o->format);
        m_wordWrap->setChecked(o->wordWrap);
        m_stretch->setChecked(o->stretch);
        m_shrink->setChecked(o->shrinkToFit);
    } else if (sel.isBand() && m_doc->selectedBand()) {
        const Band *b = m_doc->selectedBand();
        m_pages->setCurrentIndex(BandPage);
        m_title->setText(tx.groupBand);
        setLine(m_bandName, b->name);
        m_bandType->setText(tx.bandTypeName(b->type));
        setIfDifferent(m_bandHeight, b->height);
        setComboText(m_dataSet, b->dataSet);
        // Only master data bands can be given a data set here; for other types the stored value is
        // still shown, but greyed out. The same holds for the every-page box and column headers.
        m_dataSet->setEnabled(b->type == BandType::MasterData);
        m_bandStretch->setChecked(b->stretch);
        m_everyPage->setChecked(b->everyPage);
        m_everyPage->setEnabled(b->type == BandType::ColumnHeader);
    } else {
        const PageSettings &p = m_doc->model().page;
        m_pages->setCurrentIndex(PagePage);
        m_title->setText(tx.groupPage);
        setComboData(m_paper, int(p.paper));
        // The boxes show the effective size for standard papers too, but can be edited only for
        // Custom, as their handlers write to customSize alone.
        const QSize size = p.paperSize();
        setIfDifferent(m_paperWidth, size.width());
        setIfDifferent(m_paperHeight, size.height());
        m_paperWidth->setEnabled(p.paper == Paper::Custom);
        m_paperHeight->setEnabled(p.paper == Paper::Custom);
        setComboData(m_orientation, int(p.orientation));
        setIfDifferent(m_marginLeft, p.marginLeft);
        setIfDifferent(m_marginTop, p.marginTop);
        setIfDifferent(m_marginRight, p.marginRight);
        setIfDifferent(m_marginBottom, p.marginBottom);
    }
    m_refreshing = false;
}

} // namespace report
