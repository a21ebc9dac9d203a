/*
 * Ties each member of the NF-e header and item records to the place it is loaded from in each of
 * the three origins, so the other code can handle fields through a table. The two field tables are
 * built once, on first use, and then only read. While a table is built, the column behind each
 * loading expression is worked out and stored with the field. A value read from the database
 * enters a record through atribui and leaves it through valor, both choosing the conversion from
 * the member's type. Lookups by name return pointers into the same tables.
 */
#include "nfe/DadosNFe.h"

#include <QRegularExpression>

#include "platform/db/Database.h"

namespace nfe {

namespace {
// False, but dependent on a template parameter, so a static_assert on it fires only when its
// branch is instantiated. With a plain false a compiler may reject the template even when no field
// has an unhandled type.
template <class>
inline constexpr bool sempreFalso = false;
}

// Gives the position of an origin in the arrays `origem` and `colunas`. The order FatPed, FatGer,
// LojFat must stay the same as the fp, fg, lf order in the CAB and ITE macros, or fields would be
// loaded from and written to another table's columns.
int indiceOrigem(Origem o)
{
    switch (o) {
    case Origem::FatPed: return 0;
    case Origem::FatGer: return 1;
    case Origem::LojFat: return 2;
    }
    // Reached only by a value outside the three cases, which is then treated as FatPed.
    return 0;
}

// Only reads what comColunas stored. A field that never went through comColunas has an empty
// column for every origin. A name here does not mean the field is written: that also takes the
// Grava flag.
template <class R>
QString CampoNFe<R>::coluna(Origem o) const
{
    return colunas.at(size_t(indiceOrigem(o)));
}

namespace {
/// The column of the note's own tables an expression of a loading statement names ("FG.TOTIT1":
/// TOTIT1); none for a value read from another table ("CLI.NOMCLI"), which is never written back.
QString colunaDaExpressao(const char *expr)
{
    // A null expression means the origin does not have the field, so there is no column either.
    if (!expr)
        return {};
    // The dot after the alias is what tells FP from FP2: for "FP2.CODCFO" the FP alternative fails
    // at the "2" and FP2 matches. Only upper-case names are recognised, and a new alias in the
    // loading statements must be added here, or its fields get no column.
    static const QRegularExpression coluna(
        QStringLiteral("\\b(?:FP|FG|LJ|FP2|FG2|LJ2)\\.([A-Z_][A-Z_0-9]*)"));
    // Only the first match counts. "FP2.CODCLP || FP2.CODGRU || ..." gives CODCLP, and
    // "COALESCE(PRO.DSCPRO, FP2.DESPE2)" gives DESPE2, so fields with such compound expressions
    // must not carry Grava. Constants such as "'FP'" or "0" match nothing.
    const QRegularExpressionMatch m = coluna.match(QString::fromLatin1(expr));
    return m.hasMatch() ? m.captured(1) : QString();
}

// Fills `colunas` for each field, which the macros leave empty. The list is taken by value, so it
// can be changed here and then handed on to the constant table.
template <class C>
QList<C> comColunas(QList<C> campos)
{
    for (C &c : campos)
        for (size_t o = 0; o < 3; ++o)
            c.colunas[o] = colunaDaExpressao(c.origem[o]);
    return campos;
}
}

// Returns the member as a QVariant. Only an unset indicator or an invalid date comes out null; an
// empty text stays a text and a zero stays a zero. A column that was null and loaded as 0
// therefore comes out as 0, and only `lido` still tells the two apart.
template <class R>
QVariant CampoNFe<R>::valor(const R &r) const
{
    // The lambda is compiled once for each member type the variant can hold; inside it `membro` is
    // the concrete member pointer, not the variant. A type added to Membro without a branch here
    // and in atribui stops the build.
    return std::visit(
        [&r](auto membro) -> QVariant {
            using T = std::decay_t<decltype(r.*membro)>;
            const T &v = r.*membro;
            if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, int>)
                return v;
            else if constexpr (std::is_same_v<T, std::optional<int>>)
                return v ? QVariant(*v) : QVariant();
            else if constexpr (std::is_same_v<T, QDate>)
                return v.isValid() ? QVariant(v) : QVariant();
            else if constexpr (std::is_same_v<T, Decimal>)
                return QVariant::fromValue(v);
            else
                static_assert(sempreFalso<T>);
        },
        membro);
}

// Converts a database value to the member's type, with null becoming the type's empty value: empty
// text, 0, no indicator, invalid date. Texts are trimmed. It does not touch `lido`, so the caller
// has to keep the raw value itself if a later save is to be guarded by it.
template <class R>
void CampoNFe<R>::atribui(R &r, const QVariant &lido) const
{
    const QVariant v = Database::cleaned(lido);
    const bool nulo = !v.isValid() || v.isNull();
    std::visit(
        [&](auto membro) {
            using T = std::decay_t<decltype(r.*membro)>;
            // A reference into the record, so the assignments below change `r` itself.
            T &alvo = r.*membro;
            // The Decimal branch needs no null test: whatever fromVariant cannot turn into a
            // number falls back to a default Decimal.
            if constexpr (std::is_same_v<T, QString>)
                alvo = nulo ? QString() : v.toString().trimmed();
            else if constexpr (std::is_same_v<T, int>)
                alvo = nulo ? 0 : v.toInt();
            else if constexpr (std::is_same_v<T, std::optional<int>>)
                alvo = nulo ? std::nullopt : std::optional<int>(v.toInt());
            else if constexpr (std::is_same_v<T, QDate>)
                alvo = nulo ? QDate() : v.toDate();
            else if constexpr (std::is_same_v<T, Decimal>)
                alvo = Decimal::fromVariant(v).value_or(Decimal());
            else
                static_assert(sempreFalso<T>);
        },
        membro);
}

// The member functions are defined in this source file, not in the header, so other sources can
// link only to the instantiations made here. They must follow the definitions above, and a new
// record type needs its own line.
template struct CampoNFe<CabecalhoNFe>;
template struct CampoNFe<ItemNFe>;

// Aliases of the loading statements: FP, FG, LJ (header), FP2, FG2, LJ2 (items), GE (company),
// CLI (client), PA (country), PRO (product).
#define CAB(nome, rotulo, tam, fp, fg, lf, flags) \
    CampoCabecalho { #nome, rotulo, tam, {fp, fg, lf}, &CabecalhoNFe::nome, flags, QStringLiteral(#nome) }
// For a column with the same name in all three tables. `coluna` has to be a string literal,
// because it is joined to the alias at compile time: "CGCCLI" becomes "FP.CGCCLI", "FG.CGCCLI" and
// "LJ.CGCCLI".
#define CABX(nome, rotulo, tam, coluna, flags) \
    CAB(nome, rotulo, tam, "FP." coluna, "FG." coluna, "LJ." coluna, flags)
// The field's name, its `id` and the member pointer all come from the one token `nome`, so a table
// entry cannot name one member and point to another.
#define ITE(nome, rotulo, tam, fp, fg, lf, flags) \
    CampoItem { #nome, rotulo, tam, {fp, fg, lf}, &ItemNFe::nome, flags, QStringLiteral(#nome) }
// The item form of CABX: CFOP with "CODCFO" loads FP2.CODCFO, FG2.CODCFO or LJ2.CODCFO, and its
// column is CODCFO in each case.
#define ITEX(nome, rotulo, tam, coluna, flags) \
    ITE(nome, rotulo, tam, "FP2." coluna, "FG2." coluna, "LJ2." coluna, flags)

// A field without Grava is only loaded. For store-front notes VLRTOTPRO, BCPIS and BCCOFINS all
// read LJ.TOTFAT, but only VLRTOTPRO has Grava, so that column has a single writer. A Grava field
// with nullptr for an origin, such as VLRIMPI outside FG, has no column to write there.
const QList<CampoCabecalho> &camposCabecalho()
{
    static const QList<CampoCabecalho> campos = comColunas<CampoCabecalho>({
        CAB(TAB, "", 2, "'FP'", "'FG'", "'LJ'", 0),
        CABX(NUMNOT, "Nº da Nota", 0, "NRONFS", 0),
        CABX(CHAVEACE, "Chave de Acesso", 44, "SEQNFE", 0),
        // The nature the NF-e sends (natOp, up to 60 characters): the invoicing's DESNAT.
        CAB(NATOPE, "Natureza da Operação", 60, "FP.DESNAT", "FG.MODPFA", "LJ.MODPFA", Grava),
        CABX(CODEMP, "", 0, "CODEMP", Chave),
        CAB(NUMRES, "", 0, "FP.NUMRES", "FG.NUMGER", "LJ.ID_LOJFAT", Chave),
        CAB(DTERES, "", 0, "FP.DTERES", "FG.DTEGER", "LJ.DTEPED", Chave),
        CAB(SEQLIB, "", 0, "FP.SEQLIB", "0", nullptr, Chave),
        CAB(SEQFAT, "", 0, "FP.SEQFAT", nullptr, nullptr, Chave),
        CAB(INSEMP, "Inscrição Estadual", 18, "GE.INSEMP", "GE.INSEMP", "GE.INSEMP", 0),
        CABX(INSSTEMP, "Inscrição Estadual do Substituto Tributário", 18, "INSSUB", Grava),
        CAB(CGCEMP, "CNPJ", 18, "GE.CGCEMP", "GE.CGCEMP", "GE.CGCEMP", 0),
        // The invoicing's NOMENT is its delivery's receiver; the NF-e's recipient is NOMNFE.
        CAB(NOMCLI, "Nome/Razão Social", 70, "FP.NOMNFE", "FG.NOMENT", "LJ.NOMCLI", Grava),
        CABX(CGCCLI, "CNPJ/CPF", 18, "CGCCLI", Grava),
        // A store-front note is issued on its DTEFAT (its DTEPED is the date of its key).
        CAB(DTEEMISSAO, "Data da Emissão", 0, "FP.DTEFAT", "FG.DTEGER", "LJ.DTEFAT", Grava),
        CABX(ENFCLI, "Endereço", 70, "ENFCLI", Grava),
        CABX(BAFCLI, "Bairro/Distrito", 20, "BAFCLI", Grava),
        CABX(CEFCLI, "CEP", 8, "CEFCLI", Grava),
        CAB(DTEENTSAI, "Data da Saída/Entrada", 0, "FP.DTESDA", "FG.DTESDA", "LJ.DTENFE", Grava),
        CABX(CIFCLI, "Município", 20, "CIFCLI", Grava),
        CAB(FONCLI, "Fone/Fax", 24, "TRIM(COALESCE(CLI.PT1CLI, '')) || TRIM(COALESCE(CLI.FO1CLI, ''))",
            "TRIM(COALESCE(CLI.PT1CLI, '')) || TRIM(COALESCE(CLI.FO1CLI, ''))",
            "TRIM(COALESCE(CLI.PT1CLI, '')) || TRIM(COALESCE(CLI.FO1CLI, ''))", 0),
        CABX(UFFCLI, "UF", 2, "UFFCLI", Grava),
        CABX(INSCLI, "Inscrição Estadual", 18, "INSCLI", Grava),
        CAB(HRESAIDA, "Hora de Saída", 8, "FP.HRESDA", "FG.HRESDA", "LJ.HRENFE", Grava),
        CABX(NOMTRA, "Nome/Razão Social", 70, "NOMTRA", Grava),
        CAB(FRTPORCONTA, "Frete por conta", 3, "FP.ID_FRETE", "FG.ID_FRETE", "LJ.TIPFRT", Grava),
        CABX(PLACAVEICULO, "Placa do Veículo", 7, "PLCTRA", Grava),
        CABX(UFVEICULO, "UF", 2, "UFEPLC", Grava),
        CABX(CGCTRANS, "CNPJ/CPF", 18, "CGCTRA", Grava),
        CABX(ENDTRAS, "Endereço", 40, "ENDTRA", Grava | Maiusculas),
        CABX(CIDTRANS, "Município", 20, "CIDTRA", Grava),
        CABX(UFTRANS, "UF", 2, "UFETRA", Grava),
        CABX(INSTRAS, "Inscrição Estadual", 18, "INSTRA", Grava),
        CABX(QTDVOLUMES, "Quantidade", 0, "ALTVOL", Grava),
        CAB(ESPECIE, "Espécie", 15, "FP.ESPFAT", "FG.ESPGER", "LJ.ESPFAT", Grava),
        CAB(MARCATRANS, "Marca", 15, "FP.MARFAT", "FG.MARGER", "LJ.MARFAT", Grava),
        CAB(NUMERACAO, "Numeração", 10, "FP.NROFAT", "FG.NROGER", "LJ.NROFAT", Grava),
        CABX(PESBRT, "Peso Bruto", 0, "INFBRT", Grava),
        CABX(PESLIQ, "Peso Líquido", 0, "INFLIQ", Grava),
        CAB(BCICM, "Base do ICMS", 0, "FP.BASICM", "FG.BASIC1", "LJ.BASICM", Grava),
        CAB(VLRICM, "Valor do ICMS", 0, "FP.TOTICM", "FG.TOTIC1", "LJ.TOTICM", Grava),
        CAB(BCICMST, "BC ICMS Substituição", 0, "FP.BASSUB", "FG.BASSU1", "LJ.BASSUB", Grava),
        CAB(VLRICMST, "Vlr ICMS Substituição", 0, "FP.TOTSUB", "FG.TOTSU1", "LJ.TOTSUB", Grava),
        CABX(VLRPIS, "Valor do PIS", 0, "TOTPIS", Grava),
        CAB(VLRTOTPRO, "Total dos Produtos", 0, "FP.TOTFAT", "FG.TOTIT1", "LJ.TOTFAT", Grava),
        CABX(VLRFRETE, "Valor do Frete", 0, "TOTFRT", Grava),
        CABX(VLRSEGURO, "Valor do Seguro", 0, "TOTSEG", Grava),
        CAB(VLRDES, "Desconto", 0, "FP.TOTDSR", "FG.TOTDESCINC", "LJ.TOTDESCINC", Grava),
        CABX(VLROUTDESP, "Outras Despesas", 0, "TOTOUTDESP", Grava),
        CABX(VLRCOFINS, "Valor do Cofins", 0, "TOTCOF", Grava),
        CABX(VLRTOTNOT, "Total da Nota", 0, "TOTGER", Grava),
        CAB(OB1FAT, "Observações", 0, "FP.OB1FAT", "FG.OB1GER", "LJ.OB1FAT", Grava | Maiusculas),
        CAB(OB2FAT, "Observações", 0, "FP.OB2FAT", "FG.OB2GER", "LJ.OB2FAT", Grava | Maiusculas),
        CAB(OB3FAT, "Observações", 0, "FP.OB3FAT", "FG.OB3GER", "LJ.OB3FAT", Grava | Maiusculas),
        CAB(OB4FAT, "Observações", 0, "FP.OB4FAT", "FG.OB4GER", "LJ.OB4FAT", Grava | Maiusculas),
        CAB(OB5FAT, "Observações", 0, "FP.OB5FAT", "FG.OB5GER", "LJ.OB5FAT", Grava | Maiusculas),
        CAB(OB6FAT, "Observações", 0, "FP.OB6FAT", "FG.OB6GER", "LJ.OB6FAT", Grava | Maiusculas),
        CAB(OB7FAT, "Observações", 0, "FP.OB7FAT", "FG.OB7GER", "LJ.OB7FAT", Grava | Maiusculas),
        CAB(OB8FAT, "Observações", 0, "FP.OB8FAT", "FG.OB8GER", "LJ.OB8FAT", Grava | Maiusculas),
        CAB(NOMPAI, "País", 70, "PA.NOMPAI", "PA.NOMPAI", "PA.NOMPAI", 0),
        CAB(ID_FINPAI, "Cod. País", 0, "CLI.ID_FINPAI", "CLI.ID_FINPAI", "CLI.ID_FINPAI", 0),
        CAB(VLRIPI, "Valor do IPI", 0, "FP.TOTIPI", "FG.TOTIP1", "LJ.TOTIPI", Grava),
        CAB(VLRIMPI, "Imposto de Importação", 0, nullptr, "FG.TOTIMPII", nullptr, Grava),
        CABX(TOTIBPT, "Valor Médio dos Tributos", 0, "TOTIBPT", Grava),
        // The IPI base is written for "FP" too: it is loaded there, so what is written is what
        // the note held unless F5 summed it anew.
        CAB(BCIPI, "Base do IPI", 0, "FP.BASIPI", nullptr, "LJ.BASIPI", Grava),
        CAB(BCPIS, "Base do PIS", 0, nullptr, nullptr, "LJ.TOTFAT", 0),
        CAB(BCCOFINS, "Base do Cofins", 0, nullptr, nullptr, "LJ.TOTFAT", 0),
        CABX(LOGCLI, "Logr.", 10, "TEFCLI", Grava),
        CABX(TOTDESONERADO, "Total Desonerado Da NF", 0, "TOTDESONERADO", Grava),
        CABX(INDIC_CF, "Indicação do Consumidor Final: ", 0, "INDIC_CF", Grava),
        CABX(INDIC_PRESENCA, "Indicação de Presença do Consumidor: ", 0, "INDIC_PRESENCA", Grava),
        CAB(TOT_FCPUFDEST, "Vlr.Fundo Contra Pobreza", 0, "FP.TOT_FCPUFDEST", "FG.TOT_FCPUFDEST", nullptr, Grava),
        CAB(TOT_ICMSUFDEST, "Vlr. Partilha Destino", 0, "FP.TOT_ICMSUFDEST", "FG.TOT_ICMSUFDEST", nullptr, Grava),
        CAB(TOT_ICMSUFREMET, "Vlr. Partilha Emitente", 0, "FP.TOT_ICMSUFREMET", "FG.TOT_ICMSUFREMET", nullptr,
            Grava),
    });
    return campos;
}

// The codes, PRODUTO, DESCRICAOPRO and NROPE2 are loaded without Grava, so an edit to them would
// not reach the database. SEQLIB is the constant 0 for FG, which loads a value but yields no
// column. Each expression may use only aliases that the loading statement of its origin defines.
const QList<CampoItem> &camposItem()
{
    static const QList<CampoItem> campos = comColunas<CampoItem>({
        ITEX(CODCLP, "", 1, "CODCLP", 0),
        ITEX(CODGRU, "", 3, "CODGRU", 0),
        ITEX(CODSUB, "", 4, "CODSUB", 0),
        ITEX(CODPRO, "", 5, "CODPRO", 0),
        ITEX(CODEMP, "", 0, "CODEMP", Chave),
        ITE(PRODUTO, "Cód. Prod.", 13, "FP2.CODCLP || FP2.CODGRU || FP2.CODSUB || FP2.CODPRO",
            "FG2.CODCLP || FG2.CODGRU || FG2.CODSUB || FG2.CODPRO", "LJ2.CODCLP || LJ2.CODGRU || LJ2.CODSUB || LJ2.CODPRO",
            0),
        ITE(DESCRICAOPRO, "Descrição", 70, "COALESCE(PRO.DSCPRO, FP2.DESPE2)", "COALESCE(PRO.DSCPRO, FG2.DESGE2)",
            "PRO.DSCPRO", 0),
        ITE(DESC2, "Descrição", 100, "FP2.OBSPE2", "FG2.OBSGE2", "LJ2.OBSPE2", Grava),
        ITE(NUMRES, "", 0, "FP2.NUMRES", "FG2.NUMGER", "LJ2.ID_LOJFAT", Chave),
        ITE(DTERES, "", 0, "FP2.DTERES", "FG2.DTEGER", "LJ2.DTEPED", Chave),
        ITE(SEQLIB, "", 0, "FP2.SEQLIB", "0", nullptr, Chave),
        ITE(SEQFAT, "", 0, "FP2.SEQFAT", nullptr, nullptr, Chave),
        ITE(SEQPE2, "", 0, "FP2.SEQPE2", "FG2.SEQGE2", "LJ2.SEQPE2", Chave),
        ITEX(ORIG, "Origem", 1, "CODST1", Grava),
        ITEX(CSTICMS, "CST ICMS", 3, "CODST2", Grava),
        ITEX(CFOP, "CFOP", 10, "CODCFO", Grava),
        ITEX(UNIDADE, "Unidade", 3, "CODUND", Grava),
        ITE(QUANTIDADE, "Quantidade", 0, "FP2.QTPPE2", "FG2.QTPGE2", "LJ2.QTPPE2", Grava),
        ITE(VALUNITARIO, "Valor Unitário", 0, "FP2.VLQPE2", "FG2.VLUGE2", "LJ2.VLUPE2", Grava),
        ITEX(VALDESC, "Desconto Item", 0, "TOTDESCINC", Grava),
        ITE(VALLIQ, "Valor Líquido", 0, "FP2.TOTPE2", "FG2.TOTITE", "LJ2.TOTPE2", Grava),
        ITEX(BASICMS, "Base de ICMS", 0, "BASICM", Grava),
        ITE(ALIQICMS, "Alíq. ICMS", 0, "FP2.ICMPE2", "FG2.ICMGE2", "LJ2.ICMPE2", Grava),
        ITEX(VALICMS, "Valor do ICMS", 0, "TOTICM", Grava),
        ITE(ALIQIPI, "Aliq. IPI", 0, "FP2.IPIPE2", "FG2.IPIGE2", "LJ2.IPIPE2", Grava),
        ITEX(VALIPI, "Val IPI", 0, "TOTIPI", Grava),
        ITEX(VALSUB, "Val. Subst", 0, "TOTSUB", Grava),
        ITEX(BASESUB, "Base Subst.", 0, "BASSUB", Grava),
        ITEX(MVA, "MVA", 0, "MRGSUB", Grava),
        ITEX(PERPIS, "Aliq.Pis", 0, "ALIQPIS", Grava),
        ITEX(PERCOF, "Aliq.Cofins", 0, "ALIQCOF", Grava),
        ITEX(BASPIS, "Val. Base PIS", 0, "BASPIS", Grava),
        ITEX(BASCOF, "Val.Base Cofins", 0, "BASCOF", Grava),
        ITEX(TOTPIS, "Val.Pis", 0, "TOTPIS", Grava),
        ITEX(TOTCOF, "Val.Cofins", 0, "TOTCOF", Grava),
        ITEX(BASIPI, "Base IPI", 0, "BASIPI", Grava),
        ITEX(CSTPIS, "CST PIS", 2, "CSTPIS", Grava | NuloSeVazio),
        ITEX(CSTCOF, "CST Cofins", 2, "CSTCOF", Grava | NuloSeVazio),
        ITEX(CSTIPI, "CST IPI", 2, "CSTIPI", Grava | NuloSeVazio),
        ITE(VLRIMP, "Imp.Importação", 0, nullptr, "FG2.VLRIMPII", nullptr, Grava),
        ITEX(TOTFRT, "Valor do Frete", 0, "TOTFRT", Grava),
        ITEX(TOTSEG, "Valor do Seguro", 0, "TOTSEG", Grava),
        ITEX(TOTOUTDESP, "Out. Despesas", 0, "TOTOUTDESP", Grava),
        ITEX(ALIQSUB, "Aliq. Subst.", 0, "ICMSUB", Grava),
        ITEX(TOTIBPT, "Valor Médio dos Tributos", 0, "TOTIBPT", Grava),
        ITEX(NCM, "NCM", 30, "CLSIPI", Grava),
        ITEX(TOTDESONERADO, "Total Desonerado", 0, "TOTDESONERADO", Grava),
        ITEX(CODDESONERACAO, "Motivo da Desoneração", 2, "CODDESONERACAO", Grava),
        ITEX(CEST, "CEST:", 7, "CEST", Grava),
        ITEX(BAS_UFDEST, "Vlr. Operação", 0, "BAS_UFDEST", Grava),
        ITEX(ALIQ_FCPUFDEST, "% FCP", 0, "ALIQ_FCPUFDEST", Grava),
        ITEX(ALIQ_ICMSUFDEST, "% Aliq. Interna Destino", 0, "ALIQ_ICMSUFDEST", Grava),
        ITEX(ALIQ_ICMSINTER, "% Aliq. Interestadual", 0, "ALIQ_ICMSINTER", Grava),
        ITEX(ALIQ_ICMSINTERPART, "% Partilha Interestadual", 0, "ALIQ_ICMSINTERPART", Grava),
        ITEX(TOT_FCPUFDEST, "Vlr. FCP", 0, "TOT_FCPUFDEST", Grava),
        ITEX(TOT_ICMSUFDEST, "Vlr. Partilha UF Destino", 0, "TOT_ICMSUFDEST", Grava),
        ITEX(TOT_ICMSUFREMET, "Vlr. Partilha UF Emitente", 0, "TOT_ICMSUFREMET", Grava),
        ITE(NROPE2, "Nro Item", 0, "FP2.NROPE2", "FG2.NROGE2", "LJ2.NROPE2", 0),
    });
    return campos;
}

#undef CAB
#undef CABX
#undef ITE
#undef ITEX

namespace {
// Finds a field by name, ignoring case, or returns nullptr, which callers must check. The result
// points into `campos`, so the list has to outlive it; the static tables do, while a temporary
// list would leave it dangling.
template <class C>
const C *procura(const QList<C> &campos, const QString &nome)
{
    for (const C &c : campos)
        if (nome.compare(QLatin1String(c.nome), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}
}

// For example "totfrt" gives "G_TOTFRT". No field name in either table begins with "G_", so a twin
// cannot collide with a field such as TOTFRT, whose name is also its column's.
QString nomeGemea(const QString &coluna) { return QStringLiteral("G_") + coluna.toUpper(); }

// Searches the header's table only. Names such as CODEMP, NUMRES and TOTIBPT exist in both tables
// but point to members of different records, so the lookup must match the record in hand.
const CampoCabecalho *campoCabecalho(const QString &nome) { return procura(camposCabecalho(), nome); }
const CampoItem *campoItem(const QString &nome) { return procura(camposItem(), nome); }

// Belongs after atribui, which turns a null reason into an empty text. A text of spaces counts as
// empty too; any other value is kept as it stands, and a second call changes nothing.
void normalizaItem(ItemNFe &item)
{
    if (item.CODDESONERACAO.trimmed().isEmpty())
        item.CODDESONERACAO = QStringLiteral("0");
}

// Only the first item decides, so the order of the list matters. "1102" gives entry and "5102"
// gives exit, whatever the later items hold.
QString direcaoDanfe(const QList<ItemNFe> &itens)
{
    // The test comes before first(), which must not be called on an empty list. Trimming keeps a
    // leading space from being taken for the first digit.
    const QString cfop = itens.isEmpty() ? QString() : itens.first().CFOP.trimmed();
    // With no CFOP the null character stands in: it equals none of the digits tested below, so the
    // note falls through to exit.
    const QChar c = cfop.isEmpty() ? QChar() : cfop.at(0);
    if (c == QLatin1Char('1') || c == QLatin1Char('2') || c == QLatin1Char('3'))
        return QStringLiteral("0 - Entrada");
    return QStringLiteral("1 - Saída");
}

} // namespace nfe
