#pragma once

#include <optional>

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "platform/db/Decimal.h"
#include "platform/report/Report.h"

class Query;
struct ContextoLogin;

/// The dispatch manifest ("Minuta de Despacho") of a sent note: its volume lines (FatDes) and the
/// observation kept on the note (OBSDES). A note is one of three families, each with its own
/// table: "FP" an invoicing (FatPed), "FG" an other-type note (FatGer), "CN" an RMA note
/// (CmpNfs); only notes "Faturado" and sent (ENVNFE "Sim") have a manifest. The family is part
/// of a line's key, and the database numbers the lines from the manifest's own rows
/// (db/schema/0720_minuta_despacho.sql). Every value reaches SQL bound.
namespace MinutaDespacho {

inline const QString Comercial = QStringLiteral("FP");
inline const QString OutrosTipos = QStringLiteral("FG");
inline const QString Rma = QStringLiteral("CN");

/// One note of one family.
struct Chave
{
    int codEmp = 0;
    QString tip;
    QDate dteFat;
    int nroNfs = 0;
    bool valida() const { return codEmp > 0 && !tip.isEmpty() && dteFat.isValid() && nroNfs > 0; }
    bool operator==(const Chave &) const = default;
};

// ---- the browser (TfmManLn6)

/// What the browser's boxes hold. Codes and numbers as typed (digits); a blank one is no filter.
struct Filtros
{
    QString numRes, nroNfs, codEmp, codCli, codFor, codVen, ufe;
    QDate de, ate;
    bool comercial = true, outrosTipos = false, rma = false;
    /// " Exibido por ": 0 "Cliente", 1 "Vendedor", 2 "Data de Faturamento", 3 "Número da Nota Fiscal".
    int ordem = 3;
};

/// The list's statement for the filters, its values bound in `parametros`: one select per family
/// ticked (none ticked: no row), each with the filters that family has. A code or number that
/// is not a whole number is refused (RefusedValueError naming the box's label).
QString selecao(const Filtros &f, QVariantMap &parametros);
/// The list and the volume lines of its current note (detail).
void preparaLista(Query &lista, Query &linhas);
void seleciona(Query &lista, const Filtros &f);
Chave chaveDe(const Query &lista);
/// " NF Comercial", " Outros Tipos de NF", " NF de Devolução" by the family.
QString origem(const QString &tip);

// ---- the entry (TfmManDes)

/// The heading of a note that still has a manifest (not gone, "Faturado", sent).
struct Nota
{
    Chave chave;
    QDate dteRes;
    int numRes = 0, seqLib = 0, seqFat = 0;
    QString ufeFat, frtFat, obsDes, apeEmp, nomCli, apeVen;
    int codCli = 0, codVen = 0;
};
std::optional<Nota> nota(const Chave &k);

struct Linha
{
    int seqDes = 0, nroDes = 0;
    int qtdVol = 0;
    QString codUnd, nomCon;
    Decimal pesDes, pesLiqDes;
};
/// The note's lines in print order.
QList<Linha> linhas(const Chave &k);
/// The box that refuses a typed line ("QTDVOL", "CODUND", "NOMCON", "PESDES", "PESLIQDES") and
/// why; an empty field when the line may be written.
struct Recusa
{
    QString mensagem;
    QString campo;
};
Recusa confere(const Linha &l);
/// A new line of the note; the database gives its sequence and number. Refused
/// (RefusedValueError) when the line does not pass `confere` or the note no longer qualifies.
/// Returns the line as stored.
Linha insere(const Nota &n, const Linha &l);
/// A changed line, guarded by what was read (a change by another desk is reported).
void altera(const Chave &k, const Linha &lida, const Linha &nova);
/// Deletes a line, guarded by what was read.
void exclui(const Chave &k, const Linha &lida);
/// The manifest's observation on the note row of its family (only OBSDES), guarded by what was
/// read and by the note still "Faturado" and sent.
void gravaObservacao(const Chave &k, const QString &lida, const QString &nova);

// ---- the print

/// The billing parameter FLG_MINUTA_RESUMIDA: "S" or "Sim" (blanks ignored) choose the summarized
/// layout.
bool resumida();
/// The freight text by the note's freight mode: 0 paid, 1 to 3 to pay, the rest "Sem Frete".
QString textoFrete(const QVariant &idFrete);
/// The company's name centred on 40 characters (as stored when 40 or longer).
QString centralizaNome(const QString &nome);
/// "City, dd de Month de yyyy".
QString localEData(const QString &cidade, const QDate &dia);
/// The manifest of a note, full or summarized. The weights are totalled by the report itself
/// over the printed lines. Refused (RefusedValueError) when the note no longer qualifies, so
/// nothing is printed for it. Throws DbError.
ReportDocument impressao(const Chave &k, const ContextoLogin &login, bool resumo);

} // namespace MinutaDespacho
