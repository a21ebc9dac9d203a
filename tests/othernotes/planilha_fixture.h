/*
 * gravaPlanilha() picks the format from the file name and hands the same rows to one of two
 * writers, so a test can run one sheet through both. The .xlsx writer sets cell by cell in the
 * library's workbook; the .ods writer first builds the whole content.xml in memory and then packs
 * it. In both the file is written at the final close, so its result counts in the answer returned.
 */
#pragma once

// Workbooks written by the tests: a sheet given as rows of cells (text, number or date), saved
// as .xlsx (libxlsxwriter) or .ods (an OpenDocument package written with libzip).

#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

#include <xlsxwriter.h>
#include <zip.h>

namespace {

/// Rows from row 1; a cell's QVariant: QString, double or QDate; invalid: empty.
using LinhasPlanilha = QList<QList<QVariant>>;

bool gravaXlsx(const QString &caminho, const LinhasPlanilha &linhas)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(caminho).constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Import");
    lxw_format *fdata = workbook_add_format(wb);
    format_set_num_format(fdata, "dd/mm/yyyy");
    for (int r = 0; r < linhas.size(); ++r)
        for (int c = 0; c < linhas[r].size(); ++c) {
            // Positions count from 0 here, so linhas[0][0] lands in A1. A cell of a type not
            // listed below writes nothing and stays empty.
            const QVariant &v = linhas[r][c];
            if (v.typeId() == QMetaType::QString)
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
            else if (v.typeId() == QMetaType::QDate) {
                const QDate d = v.toDate();
                lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &dt, fdata);
            }
        }
    return workbook_close(wb) == LXW_NO_ERROR;
}

QByteArray conteudoOds(const LinhasPlanilha &linhas)
{
    QByteArray x = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"><office:body><office:spreadsheet><table:table table:name="Import">)";
    for (const QList<QVariant> &l : linhas) {
        x += "<table:table-row>";
        for (const QVariant &v : l) {
            // Escaped because it goes into XML: a raw ampersand or angle bracket would break the
            // document. For a date this text is not used: the cell shows "x" and its value is only
            // in the attribute, so a reader that takes the text gets it wrong.
            const QByteArray t = v.toString().toHtmlEscaped().toUtf8();
            if (v.typeId() == QMetaType::QString)
                x += "<table:table-cell office:value-type=\"string\"><text:p>" + t + "</text:p></table:table-cell>";
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
                x += "<table:table-cell office:value-type=\"float\" office:value=\"" + QByteArray::number(v.toDouble(), 'g', 15)
                     + "\"><text:p>" + t + "</text:p></table:table-cell>";
            else if (v.typeId() == QMetaType::QDate)
                x += "<table:table-cell office:value-type=\"date\" office:date-value=\""
                     + v.toDate().toString(Qt::ISODate).toLatin1() + "\"><text:p>x</text:p></table:table-cell>";
            else
                x += "<table:table-cell/>";
        }
        // Each row ends in a run of 1000 empty cells kept as one element: a row of 2 cells spans
        // 1002 columns, and a reader must not take the run for data.
        x += "<table:table-cell table:number-columns-repeated=\"1000\"/></table:table-row>";
    }
    // The empty tail of the sheet, as office programs write it.
    x += "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>";
    // A second sheet whose "nao" turns up only if the reader goes beyond the first.
    x += "</table:table><table:table table:name=\"Outra\"><table:table-row><table:table-cell office:value-type=\"string\"><text:p>nao</text:p></table:table-cell></table:table-row></table:table>";
    x += "</office:spreadsheet></office:body></office:document-content>";
    return x;
}

bool gravaOds(const QString &caminho, const LinhasPlanilha &linhas)
{
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        return false;
    static const QByteArray mime = "application/vnd.oasis.opendocument.spreadsheet";
    const QByteArray conteudo = conteudoOds(linhas);
    // The 0 leaves both buffers owned by this side. libzip reads them at zip_close(), so they must
    // live until then.
    zip_source_t *s1 = zip_source_buffer(z, mime.constData(), zip_uint64_t(mime.size()), 0);
    zip_source_t *s2 = zip_source_buffer(z, conteudo.constData(), zip_uint64_t(conteudo.size()), 0);
    const bool ok = zip_file_add(z, "mimetype", s1, ZIP_FL_ENC_UTF_8) >= 0 && zip_file_add(z, "content.xml", s2, ZIP_FL_ENC_UTF_8) >= 0;
    // Closing comes first in the condition so that it also happens when an entry could not be
    // added.
    return zip_close(z) == 0 && ok;
}

bool gravaPlanilha(const QString &caminho, const LinhasPlanilha &linhas)
{
    return caminho.endsWith(QLatin1String(".ods")) ? gravaOds(caminho, linhas) : gravaXlsx(caminho, linhas);
}

} // namespace
