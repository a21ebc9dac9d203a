#pragma once

// Items of an other-type NF-e brought in from a workbook (Ctrl+A in the item class field),
// without a window: every data row of the first worksheet (from row 2 up to the first row whose
// column 1 is empty) becomes an item of the note, through the same field checks and tax
// defaults as a typed item (ItensOutraNota), with the sheet's values written over the defaults,
// and receives one import declaration (DI) with one addition (DIDET). Everything runs in one
// transaction: a row that cannot be imported rolls every row back, and the message names it.
//
// Columns: 1 end marker; 2 item code (ggg.ssss.iiiii, a leading non-digit dropped); 3 quantity;
// 7 IPI base; 8 IPI rate; 9 ICMS rate; 14 PIS base (BAIPIS, BASPIS) and COFINS base; 17 ICMS
// base; 19 other expenses; 20 addition number; 21 addition sequence; 22 declaration number;
// 23 declaration date; 24 clearance date; 25 clearance state; 26 exporter (also the maker's code
// of the addition); 27 clearance place; 28 import tax base; 29 import tax; 30 import tax rate;
// 31 customs expenses; 32 IOF; 33 PIS rate; 34 COFINS rate; 38, 39, 40 IPI, PIS and COFINS tax
// situations; 42 unit value.

#include <QString>

#include "platform/db/StatementCache.h"

class Planilha;

namespace outras {

class ItensOutraNota;

class ImportacaoPlanilhaItens
{
public:
    struct Resultado
    {
        int importados = 0; ///< rows stored (0 after a refusal: everything was rolled back)
        QString erro;       ///< empty when every row was imported
        bool ok() const { return erro.isEmpty(); }
    };

    explicit ImportacaoPlanilhaItens(ItensOutraNota &itens) : m_itens(itens) {}

    /// Imports the rows of the sheet into the note. Database errors of a row end the import
    /// with the row named, as any other refusal; nothing is stored then.
    Resultado importa(const Planilha &planilha);

    /// "Arquivo importado com exito!"
    static QString sucesso();

    /// The items of a note as a new workbook (.xlsx) with one sheet "Import": row 1 the headings
    /// "GRUPO", "SUBGRUPO", "PRODUTO", "QUANTIDADE", "Valor Unit.", "IPI", "ICMS", "Base PIS",
    /// "Base ICMS" in bold of size 12, then one row per item in their order (codes as text,
    /// quantity and unit value with four decimals). False when the file cannot be written.
    static bool exporta(const QList<QVariantMap> &itens, const QString &caminho);

private:
    /// One row as the note's item after `armazenados` items.
    void importaLinha(const Planilha &p, int linha, int armazenados);
    ItensOutraNota &m_itens;
    /// The statements of the import's own writes, prepared once for the sheet.
    StatementCache m_sql;
};

} // namespace outras
