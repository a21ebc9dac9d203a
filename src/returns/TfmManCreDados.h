#pragma once

#include <QDate>
#include <QString>

#include "lists/ListaDeclarada.h"
#include "platform/db/Decimal.h"
#include "platform/report/Report.h"

class Query;
struct ContextoLogin;

/// The two tables kept per sales order by one list and one editor: the credits granted by
/// settlement ("Devoluções por Acertos", FatCre) and the remarks on an order ("Informações
/// Adicionais ( Observações )", FatObs).
enum class VarianteAcerto { Credito, Observacao };

/// What differs between the two: tables, columns, captions, questions and messages.
struct TextosAcerto
{
    QString tabela;        ///< "FatCre" / "FatObs"
    QString seq, data, hora, obs, sit; ///< SEQCRE/SEQOBS, DTECRE/DTEOBS, HRECRE/HREOBS, OBSCRE/OBSOBS, SITCRE/SITOBS
    QString objetoLista;   ///< "fmManCre" / "fmManObs"
    QString objetoEditor;  ///< "fmManCr1" / "fmManOb1"
    QString objetoGrade;   ///< "grCre" / "grObs"
    QString tituloLista;
    QString tituloEditor;
    QString tituloGrade;   ///< the grid's group box
    QString perguntaNovo;
    QString perguntaAltera;
    QString perguntaExclui;
    QString emAndamento;   ///< the list refuses to close while its editor is open
    QString finalNaoExclui; ///< a "Diferido" row is kept
    /// The credit's client, seller and amount (the remark has none of them).
    bool comCliente = true;
    /// The credit's print (F5); the remarks print nothing.
    bool imprime = true;
};
const TextosAcerto &TextosDe(VarianteAcerto v);

/// The key of a credit or remark: the order and the sequence within it.
struct ChaveAcerto
{
    int codEmp = 0;
    QDate dteRes;
    int numRes = 0;
    int seq = 0;
};

/// One credit or remark as the editor holds it.
struct LancamentoAcerto
{
    ChaveAcerto chave;
    int codCli = 0;
    int codVen = 0;
    int numNfs = 0;
    Decimal totCre;
    QString obs;
    QString sit = QStringLiteral("Indeferido");
    QDate data;
    QString hora;
    int codUsu = 0;
    /// The last update as stored: shown only, never written.
    QDate dteAtu;
    QString hreAtu;
    int usuAtu = 0;
};

/// A value the editor refuses: the message and the object name of the box to correct.
struct RecusaAcerto
{
    QString mensagem;
    QString campo;
    bool recusado() const { return !mensagem.isEmpty(); }
};

/// The list's choices beyond its boxes.
struct FiltroAcertos
{
    ValoresFiltro valores; ///< NUMRES, CODEMP, CODCLI, CODVEN, DTE1, DTE2 as the boxes hold them
    enum Ordem { PorCliente, PorVendedor, PorData, PorPedido } ordem = PorPedido;
    enum Situacao { Diferido, Indeferido, Todos } situacao = Todos;
};

namespace AcertosDados {
/// The list as a table: its filters, grid columns and statement (the order's client and seller
/// from PedRes; a credit's own client and seller beside them).
const ListaDeclarada &lista(VarianteAcerto v);
/// Runs the list with every value bound, within the login's restricted company mode. Throws
/// FiltroLista::ValorInvalido, DbError.
void seleciona(Query &q, VarianteAcerto v, const FiltroAcertos &f, const ContextoLogin &contexto);
/// " Order by ..." of a choice.
QString ordem(VarianteAcerto v, FiltroAcertos::Ordem o);

/// A new one: today, now, the login's company and user, "Indeferido".
LancamentoAcerto novo(const ContextoLogin &contexto);
/// Reads one by its key; false when it is gone.
bool le(VarianteAcerto v, const ChaveAcerto &chave, LancamentoAcerto &l);

/// The first check the editor refuses, in the order of its boxes: company, order number, order
/// date, the order itself (it must exist), [client, seller,] invoice number [, amount], remark.
/// A new credit needs every field and an amount above 0; a remark needs its company, order and
/// text. The rights letters of `direitos` decide (1 insert, 2 alter); an existing one whose
/// state changes needs the right to alter too.
RecusaAcerto confere(VarianteAcerto v, const LancamentoAcerto &l, bool novo, const QString &direitos);
/// Writes a new one (the database numbers it: the key comes back) or the changed columns of one
/// read (`lido`), each guarded by what was read. Refuses (RefusedValueError) what confere refuses.
/// Throws UpdateConflictError, DbError.
ChaveAcerto grava(VarianteAcerto v, const LancamentoAcerto &l, const LancamentoAcerto *lido, const QString &direitos);
/// Why a delete is refused (the right to delete, a "Diferido" one is kept); empty when allowed.
QString recusaExclusao(VarianteAcerto v, const QString &sitLida, const QString &direitos);
/// Deletes one, guarded by the state read. Refuses (RefusedValueError) what recusaExclusao
/// refuses. Throws UpdateConflictError, DbError.
void exclui(VarianteAcerto v, const ChaveAcerto &chave, const QString &sitLida, const QString &direitos);

/// The company's short name within the restricted company mode; empty when not found.
QString nomeEmpresa(const ContextoLogin &contexto, int codEmp);
/// The client's name and registered seller; false when there is no such client.
bool cliente(int codCli, QString &nome, int &codVen);
/// The seller's short name; empty when not found.
QString vendedor(int codVen);
/// The login of a user; empty when not found.
QString login(int codUsu);

/// The credit printed by "Credito por Acerto": its statement (the list's joined texts, one key).
QString sqlRelatorio();
/// Opens q on the credit of that key; false when it is gone.
bool abreRelatorio(Query &q, const ChaveAcerto &chave);
/// The banded report of one credit per page over q.
Report relatorioCredito(Query *q);
} // namespace AcertosDados
