#pragma once

#include <functional>
#include <stdexcept>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/Decimal.h"
#include "platform/files/RegistrosFixos.h"

/// The accounting hand-over files: the notes of a period, issued (outgoing) or received
/// (incoming), listed in the work table FatEnv under a form's work key, then written as fixed-width
/// "R1" lines (one per listed row) each followed by its "R2" lines (one per IPI class), and marked
/// as sent in their own tables.
///
/// A file is told written only when it is whole and its marks are committed: the lines go to a
/// temporary file beside the chosen one, the marks to one transaction, and the file takes its name
/// after the commit. Any failure leaves neither marks nor a file.
namespace EnvioContabil {

enum class Sentido { Saidas, Entradas };
enum class Status { Enviados, NaoEnviados, Todos };

/// A refusal of the run (a value that does not fit its field, a file that cannot be written),
/// with its message in Portuguese.
class Erro : public std::runtime_error
{
public:
    explicit Erro(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

/// The fixed rules of the files, one row each: which direction (and which source, when only one)
/// it holds for, and its value.
struct RegraFixa
{
    enum Tipo {
        LimiteRestoIpi,      ///< the IPI remainder is written only above this difference
        CfopSemRestoIpi,     ///< a CFOP whose IPI remainder is always zero
        QuartoValorDiferenca,///< the fourth amount of a group is TotFat - its base
        CfopQuartoTotal,     ///< a single-rate row of this CFOP has TotFat as its fourth amount
        DescontoQuartoTotal, ///< a single-rate row with a discount has TotFat as its fourth amount
        GrupoQuintoValor,    ///< an entry with items of this group: each base goes to the fifth amount
    };
    Sentido sentido;
    QString fonte; ///< empty: every source
    Tipo tipo;
    QString valor;
};
const QVector<RegraFixa> &regrasFixas();

/// A listed row (FatEnv) as the lines read it.
struct Nota
{
    QString modEnv;
    qint64 nroNfs = 0;
    QDate dteFat;
    QString ufeFat;
    QString codCf1;
    QString nomCli;
    QString insCli;
    QString cgcCli;
    QString intFin;
    Decimal totFat, totDsr, basIpi, totIpi, basIcm, totIcm, basSub, totSub, totGer;
};

struct Aliquota
{
    Decimal perIcm, basIcm, totIcm;
};

struct Classe
{
    QString clsIpi;
    Decimal basIpi, totIpi;
};

/// What the source tables add to a row: its ICMS rates, the sum of its instalment terms, how
/// many of its items belong to the group whose base moves to the fifth amount.
struct Detalhe
{
    QList<Aliquota> aliquotas;
    qint64 somaPrazos = 0;
    int itensGrupoQuinto = 0;
};

/// The records of the file (R1, R2), Windows-1252 lines ended by CR LF.
const fixos::LayoutFixo &layout();

/// The values of a row's R1 line, field by field, by the rules of its direction.
QVector<fixos::ValorFixo> valoresR1(Sentido sentido, const Nota &nota, const Detalhe &detalhe);
QVector<fixos::ValorFixo> valoresR2(const Classe &classe);

/// The ".S05" / ".E05" extension of a file whose period ends on `fim`.
QString extensao(Sentido sentido, const QDate &fim);
/// The nickname proposed for a file made on `hoje` ("S120524").
QString apelidoProposto(Sentido sentido, const QDate &hoje);

/// Replaces the key's rows of FatEnv by the notes of the company and period, in the
/// direction's source order; answers the rows listed. Every value is bound. Throws DbError.
int seleciona(Sentido sentido, const QString &seqArq, int codEmp, const QDate &inicio, const QDate &fim, Status status);
/// Removes the key's rows of FatEnv. Throws DbError.
void limpa(const QString &seqArq);
/// The statement that lists the key's rows, in the order they are written (:SEQARQ).
QString sqlLista();

struct Resultado
{
    QString arquivo;
    qint64 registros = 0; ///< lines written
};

struct Opcoes
{
    /// Called after each row (rows done, rows in all), so a window can show its progress.
    std::function<void(int, int)> progresso;
    /// Called once every line and mark is ready, before the commit (tests make it fail).
    std::function<void()> antesDoCommit;
};

/// Writes the key's rows to `caminho` and marks their notes as sent, all or nothing (see the
/// namespace). Throws Erro for a refused value or a file that cannot be written, DbError for the
/// database; the key's rows stay then.
Resultado gera(Sentido sentido, const QString &seqArq, const QString &caminho, const Opcoes &opcoes = {});

} // namespace EnvioContabil
