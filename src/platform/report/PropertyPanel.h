#pragma once

#include "report/DesignDocument.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace report {

// The designer's property editor for the selection: a text object, a band or
// (with nothing selected) the page. A combo box at the top lists everything
// so that any object can be reached from the keyboard. Every edit is one
// undo step; typing into one field merges into a single step.
class PropertyPanel : public QWidget
{
    Q_OBJECT

public:
    PropertyPanel(DesignDocument *doc, const QStringList &dataSets, QWidget *parent = nullptr);

    QPlainTextEdit *textEditor() const { return m_text; }

private:
    using ObjectEdit = std::function<void(TextObject &)>;
    using BandEdit = std::function<void(Band &)>;
    using PageEdit = std::function<void(PageSettings &)>;

    void refresh();
    void refreshSelector();
    void editObject(const QString &property, const ObjectEdit &edit);
    void editBand(const QString &property, const BandEdit &edit);
    void editPage(const QString &property, const PageEdit &edit);
    bool nameIsFree(const QString &name) const;
    // Points the selected image at a file, read into the template if embed.
    void setImageFile(const QString &file, bool embed);

    QDoubleSpinBox *mmBox(const QString &name, const QString &caption, double min);
    QCheckBox *checkBox(const QString &name, const QString &caption);
    QComboBox *comboBox(const QString &name, const QString &caption);
    QLineEdit *nameEdit(const QString &name, const QString &caption);

    DesignDocument *m_doc;
    bool m_refreshing = false;
    QComboBox *m_selector = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_title = nullptr;

    // text object
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QDoubleSpinBox *m_left = nullptr;
    QDoubleSpinBox *m_top = nullptr;
    QDoubleSpinBox *m_width = nullptr;
    QDoubleSpinBox *m_height = nullptr;
    QComboBox *m_font = nullptr;
    QSpinBox *m_fontSize = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_italic = nullptr;
    QCheckBox *m_underline = nullptr;
    QComboBox *m_hAlign = nullptr;
    QComboBox *m_vAlign = nullptr;
    QCheckBox *m_frameLeft = nullptr;
    QCheckBox *m_frameTop = nullptr;
    QCheckBox *m_frameRight = nullptr;
    QCheckBox *m_frameBottom = nullptr;
    QDoubleSpinBox *m_frameWidth = nullptr;
    QComboBox *m_format = nullptr;
    QCheckBox *m_wordWrap = nullptr;
    QCheckBox *m_stretch = nullptr;
    QCheckBox *m_shrink = nullptr;
    QWidget *m_styleRow = nullptr;

    // image object (on the object page)
    QWidget *m_imageRow = nullptr;
    QLineEdit *m_imageFile = nullptr;
    QPushButton *m_chooseImage = nullptr;
    QCheckBox *m_embedImage = nullptr;
    QCheckBox *m_keepAspect = nullptr;
    QFormLayout *m_objectForm = nullptr;

    // band
    QLineEdit *m_bandName = nullptr;
    QLabel *m_bandType = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QComboBox *m_dataSet = nullptr;
    QCheckBox *m_bandStretch = nullptr;
    QCheckBox *m_everyPage = nullptr;

    // page
    QComboBox *m_paper = nullptr;
    QDoubleSpinBox *m_paperWidth = nullptr;
    QDoubleSpinBox *m_paperHeight = nullptr;
    QComboBox *m_orientation = nullptr;
    QDoubleSpinBox *m_marginLeft = nullptr;
    QDoubleSpinBox *m_marginTop = nullptr;
    QDoubleSpinBox *m_marginRight = nullptr;
    QDoubleSpinBox *m_marginBottom = nullptr;

    QFormLayout *m_form = nullptr; // the form being built
};

} // namespace report
