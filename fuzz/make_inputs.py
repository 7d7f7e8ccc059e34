#!/usr/bin/env python3
"""Writes the seed corpora (corpus/<target>/) and the reproducers of faults
found earlier (repro/<target>/, each with an optional .expect file naming the
outcome the replay test requires). Run from anywhere; the files are committed."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(kind, target, name, data, expect=None):
    folder = os.path.join(HERE, kind, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data if isinstance(data, bytes) else data.encode('utf-8'))
    if expect is not None:
        with open(os.path.join(folder, name + '.expect'), 'w', encoding='utf-8') as f:
            f.write(expect + '\n')


def double(v):
    return struct.pack('<d', v)


# --- paste: locale byte (0 tr_TR, 1 en_US, 2 de_DE, 3 ar_EG), start row + 1, start column + 1
TR, EN, DE, AR = 0, 1, 2, 3
put('corpus', 'paste', 'prices-tr', bytes([TR, 1, 3]) + '12,5\t13\r\n14,75\t\t15\r\n'.encode())
put('corpus', 'paste', 'prices-en', bytes([EN, 2, 3]) + b'12.5\t13\n1e3\t2.5E-2\n')
put('corpus', 'paste', 'not-a-number', bytes([TR, 1, 3]) + '12,5\tabc\r\n'.encode())
put('corpus', 'paste', 'blank-lines', bytes([DE, 1, 1]) + b'\r\n \t \r\n40\t50\t60\t70\t80\r\n')
put('corpus', 'paste', 'names-and-prices', bytes([TR, 1, 6]) + 'Kutu profil\t125,40\r\nBoru\t-3\r\n'.encode())
put('corpus', 'paste', 'arabic-digits', bytes([AR, 1, 3]) + '١٢٫٥\t٣\n'.encode())
# A value beyond what the number editors hold is refused like a non-number.
put('repro', 'paste', 'huge-1e308', bytes([TR, 1, 3]) + b'1e308', 'stopped')
put('repro', 'paste', 'tiny-1e-300', bytes([TR, 1, 3]) + b'1e-300', 'stopped')

# --- number editor: locale byte (0 tr, 1 en, 2 de, 3 ar_EG, 4 fa), decimals (0 free, 1 none, 2 two, 3 four), double, typed text
put('corpus', 'numberedit', 'tr-12-5', bytes([0, 2]) + double(12.5) + '-12,5'.encode())
put('corpus', 'numberedit', 'en-free', bytes([1, 0]) + double(1234.0625) + b'0.125')
put('corpus', 'numberedit', 'de-none', bytes([2, 1]) + double(-7.0) + b'+42')
put('corpus', 'numberedit', 'fa-four', bytes([4, 3]) + double(0.0001) + '۱۲٫۳۴'.encode())
put('corpus', 'numberedit', 'sign-only', bytes([0, 2]) + double(0.0) + b'-')
# A comma, 374 zeros and "63" under Turkish settings with free decimals: digits shown, no value held.
put('repro', 'numberedit', 'tr-underflow-374-zeros', bytes([0, 0]) + double(0.0) + (',' + '0' * 374 + '63').encode(), 'ok:')
# -12,5 under an Arabic locale is written with a two-character minus that must read back.
put('repro', 'numberedit', 'ar-minus-12-5', bytes([3, 2]) + double(-12.5), 'ok:')

# --- display formats: locale byte, double, pattern
put('corpus', 'displayformat', 'money', bytes([0]) + double(1500.0) + ',0.00 ₺;-,0.00 ₺'.encode())
put('corpus', 'displayformat', 'report-money', bytes([1]) + double(-1234.567) + '#,##0.00 ₺'.encode())
put('corpus', 'displayformat', 'percent', bytes([0]) + double(18.0) + b',0 %;-,0 %')
put('corpus', 'displayformat', 'quantity', bytes([2]) + double(-0.004) + b',0 Boy;-,0 Boy;"yok"')
put('corpus', 'displayformat', 'huge', bytes([3]) + double(1e300) + b'#,##0.0000')

# --- report expressions
for i, text in enumerate([
        '[dbTeklif."Ebat"]',
        'Toplam: [SUM(<dbTeklif."NetTutar">,MasterData1)] ₺',
        'Sayfa [Page#] / [TotalPages#] - [Date] [Time] [Line#]',
        '[[köşeli]] ve "[dbTeklif."Miktar"]"',
        '[COUNT(<dbTeklif."Ebat">)]',
        '[dbTeklif."Ebat"',
        '[BILINMEYEN]']):
    put('corpus', 'expression', 'seed-%d' % i, text)

# --- SQL parameters
for i, sql in enumerate([
        'SELECT * FROM SIS_USERS u WHERE (u.ID=:KID)',
        "UPDATE ZLV_KPROFIL SET HR_100 = :HR_100 WHERE ID = :ID -- :not\n",
        "SELECT ':X', \"A:B\", q'{:Y}' FROM RDB$DATABASE /* :Z */ WHERE 1 = :P AND :P IS NULL",
        'EXECUTE BLOCK (A INTEGER = :A) AS DECLARE I INTEGER; BEGIN I = :A; END',
        'CREATE PROCEDURE P (X INTEGER) AS BEGIN X = :X; END',
        'SELECT CAST(? AS INTEGER), a::b FROM T']):
    put('corpus', 'sqlparams', 'seed-%d' % i, sql)

# --- language file
put('corpus', 'languagefile', 'two-languages',
    '; yorum\n[Languages]\n0=English\n1=Türkçe\n\n[Türkçe]\nQPlatformTheme|&Yes=&Evet\n'
    'QPrintDialog|Print|disambiguation=Yazdır\nA\\|B|C\\=D=E\\nF\\tG\\\\\n')
put('corpus', 'languagefile', 'one-language', '[Languages]\n0=Türkçe\n[Türkçe]\nQPlatformTheme|&No=&Hayır\n')
put('corpus', 'languagefile', 'no-languages', '[Türkçe]\nQPlatformTheme|&No=&Hayır\n')
put('corpus', 'languagefile', 'broken', '[Languages\n0=\nx\n')

# --- templates: the built-in default and small variations; reproducers of
# hostile templates that hung or overflowed the layout.
def xml_text(s):
    return s.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;').replace('"', '&quot;')


def template(page, bands):
    return '<report version="1"><page %s/>%s</report>' % (page, bands)


def master(objects, attrs='height="6"'):
    return ('<band type="MasterData" name="MasterData1" dataSet="dbTeklif" stretch="true" %s>%s</band>'
            % (attrs, objects))


def text_object(name, attrs, text):
    return '<text name="%s" %s>%s</text>' % (name, attrs, xml_text(text))


def words(n):
    s = ('kelime ' * (n // 7 + 1))
    return s[:n]


field = '[dbTeklif."Ebat"]'
default = open(os.path.join(HERE, '..', 'appfolder', 'RAPORLAR', 'rpZelvaranTeklif.fr3'), 'rb').read()
put('corpus', 'template', 'default.fr3', default)
put('corpus', 'template', 'one-band', template('paper="A5"', master(
    text_object('Ebat', 'width="56" height="6"', field)
    + text_object('Tutar', 'left="60" width="30" height="6" format="#,##0.00 ₺" align="Right"',
                  '[dbTeklif."NetTutar"]'))))
put('corpus', 'template', 'custom-paper', template(
    'paper="Custom" width="100" height="80" marginLeft="5" marginTop="5"',
    '<band type="PageHeader" name="PageHeader1" height="10">'
    + text_object('Baslik', 'width="90" height="8" fontSize="20" bold="true"', 'Teklif [Page#]/[TotalPages#]')
    + '</band>' + master(text_object('Ebat', 'width="56" height="6" frame="All"', field))))
put('corpus', 'template', 'not-xml', '<report version="1"><band')

put('repro', 'template', 'font-1000-in-0001mm-cell-16000-chars.xml', template('paper="A5"', master(
    text_object('Dev', 'width="0.001" height="6" fontSize="1000"', 'W' * 16000))), 'refused')
put('repro', 'template', 'format-of-100000-zeros.xml', template('paper="A5"', master(
    text_object('Tutar', 'width="30" height="6" format="%s"' % ('0' * 100000), '[dbTeklif."NetTutar"]'))),
    'refused')
put('repro', 'template', 'one-word-of-1MB.xml', template('paper="A5"', master(
    text_object('Kelime', 'width="56" height="6"', 'x' * (1024 * 1024)))), 'refused')
put('repro', 'template', '1MB-of-words.xml', template('paper="A5"', master(
    text_object('Yazi', 'width="56" height="6"', words(1024 * 1024)))), 'refused')
put('repro', 'template', 'margins-larger-than-the-page.xml', template(
    'paper="A5" marginLeft="100" marginRight="100"', master(text_object('Ebat', 'width="56" height="6"', field))),
    'refused')
put('repro', 'template', 'custom-paper-0x0.xml', template(
    'paper="Custom" width="0" height="0"', master(text_object('Ebat', 'width="56" height="6"', field))),
    'refused')

# --- settings file: the program's own format reads every value as text
put('corpus', 'settings', 'program',
    '[Backup]\nAutomatic=weekly\nKeep=12\nLastAutomatic=2026-12-20\n\n[Database]\nPassword=masterkey\n\n'
    '[Vendor]\nWebAddress=https://www.kestravyazilim.com.tr\nNotice="KESTRAV YAZILIM"\n')
put('corpus', 'settings', 'escapes', '[General]\nA=\\"quoted\\" \\x00e7\\n\n[%C3%BC]\nb=1,2,3\n')
put('corpus', 'settings', 'variants',
    '[Vendor]\nPhone1=@Variant(\\0\\0\\0\\n\\0\\0\\0\\0\\x6\\0\\x31\\0\\x32\\0\\x33)\nEmail=@ByteArray(abc)\n')
# A serialised value claiming 2 GB: the toolkit's own reader decodes such values.
put('repro', 'settings', 'serialised-value-stays-text',
    b'[Database]\nPassword=@Variant(\\0\\0\\0\\f\\0\\x7f\\xff\\xff\\xff)\n', 'ok:')

# --- recovery file: the unsaved work a signal left
REC_HEAD = 'VELMORA-KURTARMA 1\nZAMAN\t2027-01-03T11:30:00.000\n'
put('corpus', 'recoveryfile', 'lines-and-prices',
    REC_HEAD + 'BASLIK\tUnvan\tDENEME \\t İNŞAAT\nBASLIK\tNot\tiki\\nsatır\n'
    'SATIR\tEbat=s:40x40 HR_200\tSatisFiyat=d:125.5\tMiktar=d:3\tNetTutar=d:376.5\n'
    'SATIR\tEbat=s:50x50\tSatisFiyat=\\N\n'
    'FIYAT\tZLV_KPROFIL\t7\tHR_200\td:100\td:123.45\n'
    'FIYAT\tZLV_KBORU\t12\tHR_100\t\\N\t\\N\nSON\n', 'ok:')
put('corpus', 'recoveryfile', 'prices-only',
    REC_HEAD + 'FIYAT\tZLV_ISKELEBORU\t1\tHR_600\td:0.1\td:1e+300\nSON\n', 'ok:')
put('corpus', 'recoveryfile', 'cut-short', REC_HEAD + 'SATIR\tEbat=s:40x40\n', 'refused')
put('corpus', 'recoveryfile', 'bad-escape', REC_HEAD + 'BASLIK\tUnvan\tA\\x\nSON\n', 'refused')
put('corpus', 'recoveryfile', 'name-with-quote',
    REC_HEAD + 'FIYAT\tZLV\"X\t1\tHR_100\td:1\td:2\nSON\n', 'refused')

# --- supplierfile: the file a supplier sends, as bytes
import io
import zipfile


def zip_of(parts):
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, data in parts:
            # A fixed date: the seeds come out the same on every run.
            z.writestr(zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0)), data,
                       compress_type=zipfile.ZIP_DEFLATED)
    return out.getvalue()


XLSX_WORKBOOK = ('<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/'
                 'spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/'
                 'officeDocument/2006/relationships"><sheets><sheet name="Fiyatlar" '
                 'sheetId="1" r:id="rId1"/></sheets></workbook>')
XLSX_RELS = ('<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/'
             'package/2006/relationships"><Relationship Id="rId1" Type="worksheet" '
             'Target="worksheets/sheet1.xml"/></Relationships>')
XLSX_STRINGS = ('<?xml version="1.0"?><sst><si><t>Ebat</t></si><si><t>1,00 mm</t></si>'
                '<si><r><t>2,00</t></r><r><t> mm</t></r></si><si><t>40x40</t></si></sst>')


def xlsx_sheet(rows, merges=''):
    return ('<?xml version="1.0"?><worksheet><sheetData>' + rows + '</sheetData>' + merges +
            '</worksheet>')


put('corpus', 'supplierfile', 'xlsx-prices', zip_of([
    ('xl/workbook.xml', XLSX_WORKBOOK), ('xl/_rels/workbook.xml.rels', XLSX_RELS),
    ('xl/sharedStrings.xml', XLSX_STRINGS),
    ('xl/worksheets/sheet1.xml', xlsx_sheet(
        '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>'
        '<c r="C1" t="s"><v>2</v></c></row>'
        '<row r="2"><c r="A2" t="s"><v>3</v></c><c r="B2"><v>110.5</v></c>'
        '<c r="C2" t="inlineStr"><is><t>1.250,00</t></is></c></row>'
        '<row r="3"><c r="A3" t="str"><v>50 X 50</v></c><c r="B3"><f>B2*2</f><v>221</v></c></row>'))]),
    'ok:')
put('corpus', 'supplierfile', 'xlsx-merged', zip_of([
    ('xl/workbook.xml', XLSX_WORKBOOK), ('xl/_rels/workbook.xml.rels', XLSX_RELS),
    ('xl/sharedStrings.xml', XLSX_STRINGS),
    ('xl/worksheets/sheet1.xml', xlsx_sheet(
        '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
        '<row r="2"><c r="A2" t="s"><v>3</v></c><c r="B2"><v>7</v></c></row>',
        '<mergeCells><mergeCell ref="B2:B3"/></mergeCells>'))]), 'ok:')
ODS_CONTENT = (
    '<?xml version="1.0"?><office:document-content '
    'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
    'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body>'
    '<office:spreadsheet><table:table table:name="Liste">'
    '<table:table-row><table:table-cell office:value-type="string"><text:p>Ebat</text:p>'
    '</table:table-cell><table:table-cell office:value-type="float" office:value="1">'
    '<text:p>1</text:p></table:table-cell><table:table-cell><text:p>2,00<text:s text:c="2"/>mm'
    '</text:p></table:table-cell></table:table-row>'
    '<table:table-row table:number-rows-repeated="2"><table:table-cell '
    'table:number-columns-spanned="2"><text:p>40x40</text:p></table:table-cell>'
    '<table:covered-table-cell/><table:table-cell office:value-type="float" office:value="99.5"/>'
    '</table:table-row><table:table-row table:number-rows-repeated="1048000">'
    '<table:table-cell table:number-columns-repeated="1024"/></table:table-row>'
    '</table:table></office:spreadsheet></office:body></office:document-content>')
put('corpus', 'supplierfile', 'ods-prices', zip_of([
    ('mimetype', 'application/vnd.oasis.opendocument.spreadsheet'),
    ('content.xml', ODS_CONTENT)]), 'ok:')
put('corpus', 'supplierfile', 'ods-encrypted', zip_of([
    ('mimetype', 'application/vnd.oasis.opendocument.spreadsheet'),
    ('META-INF/manifest.xml', '<manifest><file-entry><encryption-data/></file-entry></manifest>'),
    ('content.xml', 'x')]), 'refused')
put('corpus', 'supplierfile', 'csv-semicolon',
    '\ufeffEbat;"1,00";2,00\r\n"40\nx40";110,50;"1.250"\r\n50x50;-3;abc\r\n', 'ok:')
put('corpus', 'supplierfile', 'txt-tab', 'Ölçü\t1.00\t2.00\n40x40\t1,250.50\t7\n'.encode('cp1254'),
    'ok:')
put('corpus', 'supplierfile', 'csv-open-quote', 'Ebat;1,00\n"40x40;1\n', 'refused')
put('corpus', 'supplierfile', 'old-xls', bytes.fromhex('D0CF11E0A1B11AE1') + bytes(64), 'refused')

# --- tax numbers: the text of the customer card's "Vergi No / T.C. Kimlik No"
put('corpus', 'taxnumber', 'vkn-valid', '1234567890', 'valid')
put('corpus', 'taxnumber', 'vkn-slip', '1234567891', 'invalid')
put('corpus', 'taxnumber', 'vkn-same', '4444444444', 'invalid')
put('corpus', 'taxnumber', 'tckn-valid', '10000000146', 'valid')
put('corpus', 'taxnumber', 'tckn-leading-zero', '01234567840', 'invalid')
put('corpus', 'taxnumber', 'full-width', '１２３４５６７８９０', 'invalid')
put('corpus', 'taxnumber', 'too-long', '100000001460', 'invalid')

# --- quotation PDF name: flag byte (0x80: texts in UTF-16LE; the rest is the
# revision + 1, 0x7f the largest, 0x7e the smallest), number length, number, customer
def qname(rev, number, customer, utf16=False):
    enc = (lambda t: t.encode('utf-16-le', 'surrogatepass')) if utf16 else (lambda t: t.encode())
    n = enc(number)
    return bytes([(0x80 if utf16 else 0) | rev, len(n)]) + n + enc(customer)


put('corpus', 'quotefilename', 'plain', qname(0, '2026-0007', 'ACME İNŞAAT A/Ş'), 'ok: whole')
put('corpus', 'quotefilename', 'revision', qname(3, '2026/0012', 'Demir: "Çelik" <Ltd>'), 'ok: whole')
put('corpus', 'quotefilename', 'not-saved', qname(0, '', 'Yılmaz Boru\tve\r\nProfil'), 'ok: whole')
put('corpus', 'quotefilename', 'long-accents', qname(1, '7', 'e\u0301' * 120), 'ok: cut')
put('corpus', 'quotefilename', 'long-emoji', qname(2, '8', 'ACME \U0001F529' * 40), 'ok: cut')
put('corpus', 'quotefilename', 'lone-surrogate',
    qname(0, '9', 'A\ud83d' + 'Ş' * 150 + '\udd29', utf16=True), 'ok: cut')
# A long number once made a name of any length: it is cut like the customer's name.
put('repro', 'quotefilename', 'long-number', qname(3, 'A' + '\ufffd' * 80, 'ACME'), 'ok: no customer')
put('corpus', 'quotefilename', 'astral-format', qname(0, '\U000E0031', 'ACME\U000E0001 \U0001D173LTD'),
    'ok: whole')
put('corpus', 'quotefilename', 'only-dots', qname(0x7f, '...', ' . - '), 'ok: no customer')

# --- Database/Location: the embedded file, host:/path, host/port:/path, host:alias
put('corpus', 'databaselocation', 'empty', '  ', 'embedded')
put('corpus', 'databaselocation', 'host-path', 'dukkan:/srv/firebird/VELMORA.FDB', 'ok: dukkan:/srv')
put('corpus', 'databaselocation', 'host-port-path', ' 192.168.1.10/3051:/data/VELMORA.FDB ',
    'ok: 192.168.1.10/3051:/data')
put('corpus', 'databaselocation', 'alias', 'ofis.local:VELMORA', 'ok: ofis.local:VELMORA')
put('corpus', 'databaselocation', 'windows-path', 'kasa:C:\\Veri\\VELMORA.FDB', 'ok: kasa:C:')
put('corpus', 'databaselocation', 'leading-zero-port', 'kasa/03050: x.fdb', 'ok: kasa/3050:x.fdb')
put('corpus', 'databaselocation', 'port-too-big', 'dukkan/70000:/x.fdb', 'refused')
put('corpus', 'databaselocation', 'drive-letter', 'C:\\Veri\\VELMORA.FDB', 'refused')
