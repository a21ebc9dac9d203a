/*
 * Loads the first sheet of an xlsx, ods or xls file into cells keyed by row and column, both from
 * 1. abre picks a reader by the file's extension; each reader turns its format into doubles, texts
 * or dates and stores them through define. texto, numero and data convert a stored cell only when
 * asked, so they need not know which format it came from. Refused files are reported by throwing
 * std::runtime_error.
 */
#include "platform/files/Planilha.h"

#include <cmath>
#include <stdexcept>

#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

namespace {

// Serial 1 is 1899-12-31 and serial 45000 is 2023-03-15. Starting on 30 December makes serials
// from 61 on agree with Excel, whose count includes a 29 February 1900 that did not exist.
const QDate kDiaZeroPlanilha(1899, 12, 30);

[[noreturn]] void falhaPlanilha(const QString &msg) { throw std::runtime_error(msg.toStdString()); }

QString naoLeu(const QString &caminho)
{
    return QStringLiteral("Não foi possível ler a planilha \"%1\".").arg(QFileInfo(caminho).fileName());
}

/// One entry of a zip archive; empty optional when the archive has no such entry.
std::optional<QByteArray> entradaZip(zip_t *z, const char *nome)
{
    zip_stat_t st;
    zip_stat_init(&st);
    // The size must be known because the buffer is allocated from it before reading.
    if (zip_stat(z, nome, ZIP_FL_NOCASE, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    zip_file_t *f = zip_fopen(z, nome, ZIP_FL_NOCASE);
    if (!f)
        return std::nullopt;
    QByteArray dados;
    dados.resize(qsizetype(st.size));
    const zip_int64_t lidos = zip_fread(f, dados.data(), st.size);
    zip_fclose(f);
    // A short read counts as a missing entry, so half a document is never parsed.
    if (lidos < 0 || zip_uint64_t(lidos) != st.size)
        return std::nullopt;
    return dados;
}

/// An attribute by its local name, whatever its prefix.
QStringView atributoLocal(const QXmlStreamAttributes &a, QLatin1StringView nome)
{
    // The result is a view into the attribute's text, so convert it while the attributes are still
    // alive, as the callers do at once.
    for (const QXmlStreamAttribute &at : a)
        if (at.name() == nome)
            return at.value();
    return {};
}

// Closes the archive on every way out, also when falhaPlanilha throws. Discarding is enough since
// nothing was changed.
struct ZipAberto
{
    zip_t *z = nullptr;
    ~ZipAberto()
    {
        if (z)
            zip_discard(z);
    }
};

/// "BC12" -> column 55, row 12 (from 1); 0s when not an address.
std::pair<int, int> enderecoCelula(QStringView ref)
{
    int col = 0;
    qsizetype i = 0;
    // The letters are digits of base 26 with A as 1: B gives 2, then C gives 2 * 26 + 3 = 55.
    for (; i < ref.size() && ref.at(i).isLetter(); ++i)
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
    bool ok = false;
    const int linha = ref.mid(i).toInt(&ok);
    // The row comes first in the pair, the reverse of the address text: "BC12" gives {12, 55}.
    return ok ? std::pair{linha, col} : std::pair{0, 0};
}

// The shared strings are loaded before the sheet because a text cell may hold only an index into
// them.
void leXlsx(const QString &caminho, Planilha &p)
{
    int erro = 0;
    ZipAberto zip{zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro)};
    if (!zip.z)
        falhaPlanilha(naoLeu(caminho));
    // The first sheet of the workbook, through the workbook's relations.
    QString alvo = QStringLiteral("xl/worksheets/sheet1.xml");
    if (auto wb = entradaZip(zip.z, "xl/workbook.xml")) {
        QXmlStreamReader x(*wb);
        QString rid;
        // The loop ends at the first sheet that has an id, matched by local name because the
        // attribute carries a namespace prefix. If the workbook or its relation is absent, alvo
        // keeps the usual name of the first sheet.
        while (!x.atEnd() && rid.isEmpty())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet"))
                for (const QXmlStreamAttribute &a : x.attributes())
                    if (a.name() == QLatin1String("id"))
                        rid = a.value().toString();
        if (auto rels = entradaZip(zip.z, "xl/_rels/workbook.xml.rels"); rels && !rid.isEmpty()) {
            QXmlStreamReader r(*rels);
            while (!r.atEnd())
                if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Relationship")
                    && r.attributes().value(QLatin1String("Id")) == rid) {
                    QString t = r.attributes().value(QLatin1String("Target")).toString();
                    // A target starting with "/" counts from the archive's root, so
                    // "/xl/worksheets/a.xml" only loses the slash; "worksheets/a.xml" is relative
                    // to the workbook and gets "xl/" in front.
                    alvo = t.startsWith(QLatin1Char('/')) ? t.mid(1) : QStringLiteral("xl/") + t;
                    break;
                }
        }
    }
    QStringList compartilhados;
    if (auto ss = entradaZip(zip.z, "xl/sharedStrings.xml")) {
        QXmlStreamReader x(*ss);
        QString atual;
        bool dentro = false;
        while (!x.atEnd()) {
            const auto tk = x.readNext();
            if (tk == QXmlStreamReader::StartElement) {
                if (x.name() == QLatin1String("si")) {
                    atual.clear();
                    dentro = true;
                } else if (dentro && x.name() == QLatin1String("t")) {
                    // Formatted text is split into several runs within one item; they are joined
                    // into one string.
                    atual += x.readElementText();
                } else if (x.name() == QLatin1String("rPh")) {
                    x.skipCurrentElement(); // phonetic runs are not part of the text
                }
            } else if (tk == QXmlStreamReader::EndElement && x.name() == QLatin1String("si")) {
                // Items without text are added too, since cells refer to them by position and a
                // skipped one would shift the rest.
                compartilhados << atual;
                dentro = false;
            }
        }
    }
    const auto folha = entradaZip(zip.z, alvo.toUtf8().constData());
    if (!folha)
        falhaPlanilha(naoLeu(caminho));
    QXmlStreamReader x(*folha);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("c"))
            continue;
        const auto [linha, col] = enderecoCelula(x.attributes().value(QLatin1String("r")));
        const QString tipo = x.attributes().value(QLatin1String("t")).toString();
        QString v;
        QString inl;
        // Reads up to the cell's end tag even if its address turns out unusable, so the outer loop
        // goes on from the next cell. A formula's own text is passed over; its stored result in
        // "v" is what counts.
        while (!(x.readNext() == QXmlStreamReader::EndElement && x.name() == QLatin1String("c")) && !x.atEnd()) {
            if (x.tokenType() != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == QLatin1String("v"))
                v = x.readElementText();
            else if (x.name() == QLatin1String("t"))
                inl += x.readElementText();
        }
        if (linha <= 0 || col <= 0)
            continue;
        if (tipo == QLatin1String("s")) {
            // An index outside the list leaves the cell undefined, which reads as blank.
            const int i = v.toInt();
            if (i >= 0 && i < compartilhados.size())
                p.define(linha, col, compartilhados.at(i));
        } else if (tipo == QLatin1String("inlineStr")) {
            p.define(linha, col, inl);
        } else if (tipo == QLatin1String("str") || tipo == QLatin1String("e")) {
            p.define(linha, col, v);
        } else if (!v.isEmpty()) {
            // Numbers arrive here, and so do dates, as serial numbers, because the cell styles are
            // not read; data() turns those into dates when asked.
            bool ok = false;
            const double d = v.toDouble(&ok);
            p.define(linha, col, ok ? QVariant(d) : QVariant(v));
        }
    }
    // Malformed XML is noticed only after some cells were stored; the exception drops the
    // half-filled sheet along with them.
    if (x.hasError())
        falhaPlanilha(naoLeu(caminho));
}

// Cells in this format carry no address, so linha and col are counted along the way, and each
// repeat count must be added or the later cells land in the wrong place.
void leOds(const QString &caminho, Planilha &p)
{
    int erro = 0;
    ZipAberto zip{zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro)};
    if (!zip.z)
        falhaPlanilha(naoLeu(caminho));
    const auto conteudo = entradaZip(zip.z, "content.xml");
    if (!conteudo)
        falhaPlanilha(naoLeu(caminho));
    QXmlStreamReader x(*conteudo);
    int tabelas = 0;
    int linha = 0;
    int col = 0;
    while (!x.atEnd()) {
        const auto tk = x.readNext();
        if (tk == QXmlStreamReader::EndElement && x.name() == QLatin1String("table") && tabelas == 1)
            break; // only the first sheet
        if (tk != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("table")) {
            ++tabelas;
        } else if (x.name() == QLatin1String("table-row") && tabelas == 1) {
            // An absent attribute converts to 0, which is raised to 1.
            const int rep = std::max(1, atributoLocal(x.attributes(), QLatin1StringView("number-rows-repeated")).toInt());
            ++linha;
            col = 0;
            if (rep > 1) {
                // A repeated row is, in practice, the empty tail of the sheet: it only moves the
                // row counter. A repeated row with values is not expected and refused.
                QXmlStreamReader::TokenType t;
                bool temValor = false;
                while (!((t = x.readNext()) == QXmlStreamReader::EndElement && x.name() == QLatin1String("table-row"))
                       && !x.atEnd())
                    if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("p"))
                        temValor = true;
                if (temValor)
                    falhaPlanilha(naoLeu(caminho));
                // One row was counted above already: a row at 5 repeated 10 times moves linha to
                // 14, and the next row is 15.
                linha += rep - 1;
            }
        } else if ((x.name() == QLatin1String("table-cell") || x.name() == QLatin1String("covered-table-cell"))
                   && tabelas == 1) {
            // Cells covered by a merged one still take up their columns, so they are counted like
            // the others.
            const QXmlStreamAttributes a = x.attributes();
            const int rep = std::max(1, atributoLocal(a, QLatin1StringView("number-columns-repeated")).toInt());
            const QString tipo = atributoLocal(a, QLatin1StringView("value-type")).toString();
            QVariant valor;
            if (tipo == QLatin1String("float") || tipo == QLatin1String("percentage") || tipo == QLatin1String("currency")) {
                // The number comes from the attribute, not from the displayed text, which may
                // carry a currency sign and local separators.
                valor = atributoLocal(a, QLatin1StringView("value")).toDouble();
            } else if (tipo == QLatin1String("date")) {
                // The first ten characters drop a time of day: "2024-03-15T10:30:00" gives
                // 2024-03-15.
                const QString d = atributoLocal(a, QLatin1StringView("date-value")).toString().left(10);
                valor = QDate::fromString(d, Qt::ISODate);
            }
            QString texto;
            QXmlStreamReader::TokenType t;
            const QString nomeCelula = x.name().toString();
            bool primeiroParagrafo = true;
            // Two paragraphs "A" and "B" become "A", a line break and "B".
            while (!((t = x.readNext()) == QXmlStreamReader::EndElement && x.name() == nomeCelula) && !x.atEnd()) {
                if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("p")) {
                    if (!primeiroParagrafo)
                        texto += QLatin1Char('\n');
                    primeiroParagrafo = false;
                } else if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("s")) {
                    // This element stands for a run of spaces: a count of 3 gives three, no count
                    // gives one.
                    texto += QString(std::max(1, atributoLocal(x.attributes(), QLatin1StringView("c")).toInt()), QLatin1Char(' '));
                } else if (t == QXmlStreamReader::Characters) {
                    texto += x.text();
                }
            }
            // The displayed text is used only where no typed value was taken, so times and
            // booleans are kept as they appear.
            if (!valor.isValid() && !texto.isEmpty())
                valor = texto;
            if (valor.isValid()) {
                // A filled cell is copied once per repeat, so more than 256 copies refuse the
                // file; empty cells may repeat freely, as they only move col. With col at 2 and
                // rep 3, columns 3 to 5 are filled and col ends at 5.
                if (rep > 256)
                    falhaPlanilha(naoLeu(caminho));
                for (int i = 0; i < rep; ++i)
                    p.define(linha, col + 1 + i, valor);
            }
            col += rep;
        }
    }
    if (x.hasError())
        falhaPlanilha(naoLeu(caminho));
}

void leXls(const QString &caminho, Planilha &p)
{
    const void *h = nullptr;
    // FreeXL may answer "ok" without a handle for a file it could not take: both are refusals.
    if (freexl_open(QFile::encodeName(caminho).constData(), &h) != FREEXL_OK || !h) {
        if (h)
            freexl_close(h);
        falhaPlanilha(naoLeu(caminho));
    }
    // Frees the handle on every exit from here on, also when a later step throws.
    struct Fecha
    {
        const void *h;
        ~Fecha() { freexl_close(h); }
    } fecha{h};
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    // The sheet must be selected first, since the dimensions and the cells are those of the
    // selected sheet; index 0 is the first one.
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &linhas, &colunas) != FREEXL_OK)
        falhaPlanilha(naoLeu(caminho));
    for (unsigned int r = 0; r < linhas; ++r)
        for (unsigned short c = 0; c < colunas; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK)
                continue;
            QVariant valor;
            switch (v.type) {
            case FREEXL_CELL_INT:
                // Integers are stored as double because texto, numero and data test for that one
                // numeric type.
                valor = double(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                valor = v.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                valor = QString::fromUtf8(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                valor = QDate::fromString(QString::fromLatin1(v.value.text_value).left(10), Qt::ISODate);
                break;
            case FREEXL_CELL_TIME:
                valor = QString::fromLatin1(v.value.text_value);
                break;
            default:
                break;
            }
            // FreeXL counts rows and columns from 0, the stored cells from 1. Blank cells are not
            // stored.
            if (valor.isValid())
                p.define(int(r) + 1, int(c) + 1, valor);
        }
}

} // namespace

// A second value for the same cell replaces the first. m_ultimaLinha only grows and holds the
// highest row that received a value.
void Planilha::define(int linha, int coluna, const QVariant &valor)
{
    m_celulas.insert(chave(linha, coluna), valor);
    m_ultimaLinha = std::max(m_ultimaLinha, linha);
}

// The extension alone, in whatever letter case, chooses the reader; the content is not examined to
// guess the format.
Planilha Planilha::abre(const QString &caminho)
{
    if (!QFileInfo(caminho).isFile())
        falhaPlanilha(QStringLiteral("Arquivo não encontrado: \"%1\".").arg(caminho));
    Planilha p;
    const QString ext = QFileInfo(caminho).suffix().toLower();
    if (ext == QLatin1String("xlsx"))
        leXlsx(caminho, p);
    else if (ext == QLatin1String("ods"))
        leOds(caminho, p);
    else if (ext == QLatin1String("xls"))
        leXls(caminho, p);
    else
        falhaPlanilha(QStringLiteral("Tipo de planilha não reconhecido: \"%1\".").arg(QFileInfo(caminho).fileName()));
    return p;
}

QString Planilha::filtro()
{
    return QStringLiteral("Planilhas (*.xls *.xlsx *.ods);;Excel (*.xls *.xlsx);;OpenDocument (*.ods)");
}

QString Planilha::texto(int linha, int coluna) const
{
    const QVariant v = celula(linha, coluna);
    if (!v.isValid())
        return {};
    if (v.metaType().id() == QMetaType::Double) {
        const double d = v.toDouble();
        // A whole number prints without decimals or exponent: 1234567890123.0 gives
        // "1234567890123". The finite and size tests come before the cast because NaN or a huge
        // value does not fit a qint64. Other numbers get 15 significant digits, so 0.1 + 0.2
        // prints as "0.3".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

// A blank cell counts as 0; an empty optional means the cell holds a date or a text that is no
// finite number.
std::optional<double> Planilha::numero(int linha, int coluna) const
{
    const QVariant v = celula(linha, coluna);
    if (!v.isValid())
        return 0.0;
    if (v.metaType().id() == QMetaType::Double)
        return v.toDouble();
    if (v.metaType().id() == QMetaType::QDate)
        return std::nullopt;
    QString t = v.toString().trimmed();
    if (t.isEmpty())
        return 0.0;
    // A comma marks the Brazilian form: "1.234,56" becomes "1234.56". Without a comma the point is
    // the decimal mark, so "1.234" stays 1.234.
    if (t.contains(QLatin1Char(',')))
        t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// A blank cell gives an optional holding an invalid QDate, while an empty optional means the
// content is no date. Callers must test both to tell blank from wrong.
std::optional<QDate> Planilha::data(int linha, int coluna) const
{
    const QVariant v = celula(linha, coluna);
    if (!v.isValid())
        return QDate();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::Double) {
        const double d = v.toDouble();
        // The upper bound, 2958465, is 9999-12-31. The fraction of a serial is the time of day and
        // is dropped: 45000.75 gives the same day as 45000.
        if (!std::isfinite(d) || d < 1 || d > 2958465)
            return std::nullopt;
        return kDiaZeroPlanilha.addDays(qint64(std::floor(d)));
    }
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return QDate();
    // The day comes first in the slashed form, so "03/04/2024" is 3 April.
    for (const QString &f : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate d = QDate::fromString(t, f);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}
