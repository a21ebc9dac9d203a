#pragma once

#include <functional>

#include <QDate>
#include <QList>
#include <QString>

#include "cancellation/BoletoCodigos.h"
#include "lists/FiltroEmpresa.h"
#include "lists/ListaDeclarada.h"

class Query;
struct ContextoLogin;

/// A slip selection: what the filter boxes hold, by filter name (blank ones are not used), and
/// the status chosen.
struct FiltroBoletos
{
    ValoresFiltro valores;
    enum Status { Emitidos, NaoEmitidos, Todos } status = NaoEmitidos;
};

/// One work row of the slip issue as the codes are computed from it.
struct LinhaBoleto
{
    int codEmp = 0;
    QDate dteCre;
    int numCre = 0;
    int numCrp = 0;
    int codBan = 0;
    QDate dtvCrp;
    Decimal vlpCrp;
    int seqBol = 0;
    QString nosNum, codTco, codAgb, codCnb, nroCon, posSic, benSic;
    QDate emissao; ///< the day of the issue (today when not set): the year of a new Sicredi number
};

/// What the issue writes for a row: the codes and the number stored as the slip's NosNum.
struct EmissaoLinha
{
    BoletoCodigos::Codigos codigos;
    QString nosNumGravado;
};

/// The statements and the issue of the bank slips (TfmManLn7): its work rows in FatBol.
namespace BoletosTrabalho {
/// The list as a table: the filters of the selection (NUMRES1/2, NRONFS1/2, CODEMP, CODCLI,
/// CODVEN, CODBAN, DTECRE1/2, VLPCRP1/2), the grid's columns and the work list's statement.
const ListaDeclarada &lista();
/// Replaces the key's rows by the instalments the filter selects (the five banks only, not
/// received, title not deleted), each a bound parameter. Answers the rows copied. Throws
/// FiltroLista::ValorInvalido for a value that does not read, DbError from the database.
int seleciona(const QString &chave, const ContextoLogin &contexto, const FiltroBoletos &filtro);
/// Removes the key's rows.
void apaga(const QString &chave);
/// Rows shown and marked for issue.
int marcados(const QString &chave);
/// Marks ("Sim") or unmarks ("Nao") every row shown.
void marcaTodos(const QString &chave, bool marca);
/// Prepares the work list (parameter SeqArq): statement, key, the write of the mark alone.
void preparaLista(Query &lista);

/// The pieces of the row's bank, its codes and the number to store. Throws
/// BoletoCodigos::ErroBoleto when the row cannot be coded (a bank not served, a piece that does
/// not fit, a stored number that is not the one the row gives).
EmissaoLinha calcula(const LinhaBoleto &linha);

/// A row that was not issued: its document ("número/parcela") and why.
struct Falha
{
    QString documento;
    QString motivo;
};
struct ResultadoEmissao
{
    bool recusada = false; ///< another run of the key was under way: nothing done
    int emitidos = 0;
    QList<Falha> falhas;
};
/// Computes and writes the codes of every marked row of the key (FlgEmi "Sim"), each row in a
/// transaction of its own; a row that fails is told in the result and left out of the print.
/// `progresso` is told after each row (done, total). A second call for the same key while one
/// runs is refused. `emissao`: the day of the issue (today when not set).
ResultadoEmissao emite(const QString &chave, const std::function<void(int, int)> &progresso = {},
                       const QDate &emissao = {});
/// The summary shown at the end of a run.
QString resumo(const ResultadoEmissao &r);
}
