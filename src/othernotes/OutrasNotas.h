#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include "lists/FiltroEmpresa.h"
#include "lists/ListaDeclarada.h"
#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"
#include "platform/db/FiltroLista.h"

class Query;

/// What the paper and the NF-e twins of the other-type notes' forms do differently.
struct DiferencasOutrasNotas
{
    const char *nomeLista;       ///< the browser's object name
    const char *tituloLista;     ///< the browser's caption
    const char *nomeEntrada;     ///< the entry form's object name
    const char *tituloEntrada;   ///< the entry form's caption
    const char *rotuloF6;        ///< "F6 - Cancelar" / "F6 - Excluir"
    bool gradeDevolucao;         ///< the browser's grid shows the return the note came from
    bool pesquisaPadraoPorVendedor; ///< the pattern filter's name needs the seller's PedPve row
    bool vendedorObrigatorio;    ///< a new note needs a seller
    bool padraoDeVendaRecusado;  ///< a pattern of mode "Vendas" is refused when the header is left
    const char *obrigatorio;     ///< the message of a required field left empty (with its full stop)
    const char *obrigatorioData; ///< the same for the issue date
    const char *enderecoIncompleto; ///< a client without a state
};

const DiferencasOutrasNotas &diferencasOutrasNotas(VarianteNota variante);

/// The statements of the other-type notes' browser and entry form, without windows. The
/// browser's list is declared as a table (filters bound as parameters, read a page at a time);
/// the header is written through the dataset layer (only the columns changed, guarded by what
/// was read) and read again by its insert tag.
namespace OutrasNotas {

// --- the browser

/// The list as a table: its filters (SITGER, FLGIMP, TIPPFA from the option groups; the boxes
/// NUMGER, UFEGER, NRONFS, CODEMP, CODCLI, CODVEN, CODPFA, DTEFAT1/2, TOTGER1/2), its grid
/// columns (the NF-e grid also "Nro. Dev.") and its statement.
const ListaDeclarada &lista(VarianteNota variante);
/// " Order by ..." of the " Exibido por " choice (0 Cliente, 1 Vendedor, 2 Dt. Emissão, 3 No.
/// Nota Fiscal, 4 Padrão de Faturamento); each ends with the key, so pages follow one another.
/// By date and by number the newest notes come first.
QString ordem(int exibidoPor);
/// The items of the list's current note (parameters: its key).
QString sqlItens();
/// Items read at a time (the browser's items grid reads the next page as it scrolls to it).
constexpr int kItensPorPagina = 100;
/// Prepares the list and its items for paged reading and for their corrections.
void preparaLista(Query &lista, Query &itens, VarianteNota variante);
/// Opens the list: base + filters + ordering, every value bound.
void abreLista(Query &q, const FiltroLista &f, int exibidoPor, VarianteNota variante);
/// The list at creation: the notes made on the given day.
void abreListaDoDia(Query &q, const QDate &dia, VarianteNota variante);
/// The list narrowed to one note (a zero key gives an empty list).
void abreNota(Query &q, const ChaveNota &chave, VarianteNota variante);
/// The key of the list's current row (zeros when the list is empty).
ChaveNota chaveAtual(const Query &q);
/// The state word of a row, trimmed.
QString situacao(const Query &q);

/// Deletes a note not issued yet, with its items, instalments, sheets, references and lots
/// (the database takes them along), in one short transaction, guarded: the note must still be
/// "Nao Concluido" (UpdateConflictError with a message for the person when it was issued or
/// cancelled meanwhile, or is gone).
void excluiNota(const ChaveNota &chave);
/// Writes the document-checked mark and the CFOP of the list's current note, and nothing else.
void gravaDadosNota(Query &lista, const QString &flgSin, const QString &codCf1);
/// Writes the ICMS rate of the current item, and nothing else.
void gravaAliquotaIcms(Query &itens, int icmGe2);

// --- the entry form's header

/// The header of one note: every column, where the key equals the parameters.
QString sqlCabecalho();
/// Prepares the header dataset (cached updates, guarded writes of the changed columns).
void preparaCabecalho(Query &cabecalho);
/// Opens the header on a key (a zero key: empty, for a new note).
void abreCabecalho(Query &cabecalho, const ChaveNota &chave);
/// The defaults of a new header row.
void novoCabecalho(Query &cabecalho, VarianteNota variante, int codEmp, const QDateTime &agora);

/// Where a billing pattern applies: "Importacao ou Exportacao" for a foreign client ("EX"),
/// "Mesmo Estado" when the note's state is the company's, else "Outros Estados".
QString localPadrao(const QString &ufeGer, const QString &ufEmp);

struct Padrao
{
    QString codPfa;
    QString dscPfa; ///< empty: no such pattern
    QString modPfa;
    QString atuEst;
    QString intFin;
    QString codIcm;
};
/// The pattern of a code, type and location (empty when none).
Padrao lePadrao(const QString &codPfa, const QString &tipPfa, const QString &local);
/// The pattern's flags into the header: MODPFA, ATUEST, LANEST (the pattern's ATUEST) and
/// INTFIN, the same whichever way the pattern was chosen (typed or picked in its lookup).
void aplicaPadrao(Query &cabecalho, const Padrao &p);

struct Cliente
{
    int codCli = 0; ///< 0: not found
    QString nomCli;
    QString uffCli;
    int codVen = 0;
    QString cgcCli;
};
Cliente leCliente(int codCli);
/// A seller's full name (empty when none).
QString nomeVendedor(int codVen);
/// A company's short name, within the restricted company mode of the context (empty when none).
QString nomeEmpresa(int codEmp, const ContextoLogin &contexto);
/// The state of a company.
QString estadoEmpresa(int codEmp);
/// The number of ICMS rates of the note's state when it differs from the company's, else 0.
int qtdAliquotasUF(const QString &ufeGer, const QString &ufEmp);
/// CNPJ (more than 11 characters) or CPF as the paper header shows them; blank when blank.
QString formataCgc(const QString &cgc);

/// Stores the header (a new row or the changed columns of a stored one) in one short transaction
/// and reads it again by its insert tag: the key the database gave it. A stored note without a
/// tag gets one first. Throws DbError, UpdateConflictError (another desk changed a column being
/// written; nothing written, the row keeps what was typed).
ChaveNota gravaCabecalho(Query &cabecalho, const QString &novaEtiqueta);

} // namespace OutrasNotas
