#pragma once

#include <array>
#include <optional>
#include <variant>

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "nfe/Origem.h"
#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"
#include "platform/db/Decimal.h"

// The NF-e data of one note as the NF-e data editor shows and corrects it: a header and its
// items, plain values named after the editor's fields. Amounts, quantities and rates are exact
// decimals (an empty box is 0); texts are trimmed; a date not given is a null QDate.
//
// Each record also keeps what was read for it (`lido`: field name -> the column's value as the
// database gave it, nulls included), so a save writes only the fields that changed and guards
// each with the value it was read with.

namespace nfe {

/// The header (one per note).
struct CabecalhoNFe
{
    QString TAB;        ///< "FP", "FG" or "LJ"
    int NUMNOT = 0;     ///< "Nº da Nota"
    QString CHAVEACE;   ///< access key
    QString NATOPE;     ///< "Natureza da Operação"
    // the note's key as loaded (never written)
    int CODEMP = 0;
    int NUMRES = 0;     ///< order number ("FP"), NUMGER ("FG"), ID_LOJFAT ("LF")
    QDate DTERES;       ///< order date ("FP"), DTEGER ("FG"), DTEPED ("LF")
    int SEQLIB = 0;
    int SEQFAT = 0;
    // issuer
    QString INSEMP, INSSTEMP, CGCEMP;
    // recipient
    QString NOMCLI, CGCCLI;
    QDate DTEEMISSAO;   ///< "Data da Emissão"
    QString ENFCLI, BAFCLI, CEFCLI;
    QDate DTEENTSAI;    ///< "Data da Saída/Entrada"; null or up to 31/12/1899: none
    QString CIFCLI, FONCLI, UFFCLI, INSCLI;
    QString HRESAIDA;   ///< "hh:mm:ss"
    // carrier and volumes
    QString NOMTRA;
    QString FRTPORCONTA; ///< freight mode: TIPFRT.ID as text
    QString PLACAVEICULO, UFVEICULO, CGCTRANS, ENDTRAS, CIDTRANS, UFTRANS, INSTRAS;
    int QTDVOLUMES = 0;
    QString ESPECIE, MARCATRANS, NUMERACAO;
    Decimal PESBRT, PESLIQ;
    // totals
    Decimal BCICM, VLRICM, BCICMST, VLRICMST, VLRPIS, VLRTOTPRO, VLRFRETE, VLRSEGURO, VLRDES, VLROUTDESP,
        VLRCOFINS, VLRTOTNOT;
    QString OB1FAT, OB2FAT, OB3FAT, OB4FAT, OB5FAT, OB6FAT, OB7FAT, OB8FAT; ///< "Observações"
    QString NOMPAI;
    int ID_FINPAI = 0;
    Decimal VLRIPI, VLRIMPI, TOTIBPT, BCIPI, BCPIS, BCCOFINS;
    QString LOGCLI;     ///< street kind ("RUA")
    Decimal TOTDESONERADO;
    std::optional<int> INDIC_CF;       ///< none: left as stored
    std::optional<int> INDIC_PRESENCA; ///< none: left as stored
    Decimal TOT_FCPUFDEST, TOT_ICMSUFDEST, TOT_ICMSUFREMET;

    QVariantMap lido;
};

/// One item.
struct ItemNFe
{
    QString CODCLP, CODGRU, CODSUB, CODPRO;
    int CODEMP = 0;
    QString PRODUTO;      ///< the four codes joined
    QString DESCRICAOPRO; ///< the product's description (the item's own when the product is gone)
    QString DESC2;        ///< remark under the description
    // the item's key as loaded (never written)
    int NUMRES = 0;
    QDate DTERES;
    int SEQLIB = 0;
    int SEQFAT = 0;
    int SEQPE2 = 0;       ///< SEQPE2 ("FP", "LF"), SEQGE2 ("FG")
    QString ORIG, CSTICMS, CFOP, UNIDADE;
    Decimal QUANTIDADE, VALUNITARIO, VALDESC, VALLIQ, BASICMS, ALIQICMS, VALICMS, ALIQIPI, VALIPI, VALSUB, BASESUB,
        MVA, PERPIS, PERCOF, BASPIS, BASCOF, TOTPIS, TOTCOF, BASIPI;
    QString CSTPIS, CSTCOF, CSTIPI;
    Decimal VLRIMP, TOTFRT, TOTSEG, TOTOUTDESP, ALIQSUB, TOTIBPT;
    QString NCM;
    Decimal TOTDESONERADO;
    QString CODDESONERACAO; ///< never empty once loaded or recalculated ("0": none)
    QString CEST;
    Decimal BAS_UFDEST, ALIQ_FCPUFDEST, ALIQ_ICMSUFDEST, ALIQ_ICMSINTER, ALIQ_ICMSINTERPART, TOT_FCPUFDEST,
        TOT_ICMSUFDEST, TOT_ICMSUFREMET;
    int NROPE2 = 0;       ///< "Nro Item"

    QVariantMap lido;
};

/// A note's NF-e data.
struct DadosNFe
{
    Origem origem = Origem::FatPed;
    CabecalhoNFe cabecalho;
    QList<ItemNFe> itens;
    /// The columns written with a field's own, as the note's kind names them (an other-type
    /// note keeps two sets of totals and two freight columns; an invoicing's item two unit
    /// prices). Loaded with the note, so their writes are guarded too.
    QList<ColunaGemeaNFe> gemeasCabecalho;
    QList<ColunaGemeaNFe> gemeasItem;
};

/// How a field is kept and written.
enum FlagCampo : unsigned {
    Grava = 1,       ///< written back to the column it was loaded from
    Maiusculas = 2,  ///< written in upper case
    NuloSeVazio = 4, ///< an empty text is written as null
    Chave = 8,       ///< part of the note's key (never written)
};

/// One field of a record: its name (the editor's), the caption of its box, the width of its box
/// (texts), where each origin loads it from (an expression over the origin's SELECT: a dash of
/// the editor's table is nullptr) and how it is written. A field with Grava is written to the
/// column its expression names (the part after the table alias).
template <class R>
struct CampoNFe
{
    using Membro = std::variant<QString R::*, int R::*, std::optional<int> R::*, QDate R::*, Decimal R::*>;
    const char *nome;
    const char *rotulo;
    int tamanho;
    std::array<const char *, 3> origem; ///< "FP", "FG", "LF"
    Membro membro;
    unsigned flags;
    QString id; ///< `nome` as a QString (the key of `lido`)
    std::array<QString, 3> colunas = {}; ///< coluna() of each origin, worked out once

    /// The column written for an origin (empty when the origin neither loads nor writes it).
    QString coluna(Origem o) const;
    /// The field's value as a QVariant (a null QVariant for an empty date or indicator).
    QVariant valor(const R &r) const;
    /// Puts a value read from the database (null: empty) into the field.
    void atribui(R &r, const QVariant &v) const;
};

using CampoCabecalho = CampoNFe<CabecalhoNFe>;
using CampoItem = CampoNFe<ItemNFe>;

/// The header's fields in the editor's order.
const QList<CampoCabecalho> &camposCabecalho();
/// The items' fields in the editor's order.
const QList<CampoItem> &camposItem();
const CampoCabecalho *campoCabecalho(const QString &nome);
const CampoItem *campoItem(const QString &nome);

int indiceOrigem(Origem o);

/// The name a twin column (ColunaGemeaNFe: a column written with a field's own) is loaded
/// under ("G_" + the column).
QString nomeGemea(const QString &coluna);

/// The item invariant: an empty relief reason becomes "0".
void normalizaItem(ItemNFe &item);

/// The DANFE direction of a note, from the CFOP of its first item: "0 - Entrada" when it starts
/// with 1, 2 or 3, else (another digit, no digit, no item) "1 - Saída".
QString direcaoDanfe(const QList<ItemNFe> &itens);

} // namespace nfe
