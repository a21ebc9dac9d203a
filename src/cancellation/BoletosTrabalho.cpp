/*
 * Fills and works the FatBol rows from which bank slips are issued, with a run key (SeqArq)
 * separating one selection from another. seleciona copies instalments in, the list functions show
 * and mark them, and emite computes and writes the codes of the marked rows. calcula does the bank
 * arithmetic on a row already in memory and touches no table, so a row that cannot be coded fails
 * before anything is written for it. The shown, counted, marked and issued rows share one
 * condition, FlgEnc = 'Sim'. A process-wide set of running keys keeps two issues of the same key
 * from overlapping.
 */
#include "cancellation/BoletosTrabalho.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "services/ContextoLogin.h"

using BoletoCodigos::ErroBoleto;

namespace {

// Name of the bound parameter as well as of the column: the statements here spell it :SeqArq, so
// the two must change together.
const QString kChave = QStringLiteral("SeqArq");

// The statement ends inside its Where clause on purpose: seleciona appends the filter conditions
// and its own " and ..." texts. The left joins keep an instalment that has no agreement or company
// row, and GerEmp is there for the CodFil condition added in restricted mode. Coalesce lets null
// flags pass, since a bare comparison with null would drop the row. The row's VlpCrp is filled
// from FinCrp.VlsCrp, while the amount filters test FinCrp.VlpCrp.
QString insertSelecao()
{
    // The instalment's number within its title is SEQCRP; its count, the title's instalments.
    return QStringLiteral(
        " Insert Into FatBol(SeqArq,CodEmp,DteCre,NumCre,NumCrp,QtpCre,CodCli,CodBan,DtvCrp,VlpCrp,NosNum,CodBar,LinDig,"
        "SeqBol,DtvBol,VlpBol,PerMulta) Select :SeqArq, FinCrp.CodEmp, FinCrp.DteCre, FinCrp.NumCre, FinCrp.SeqCrp,"
        " (Select Count(*) From FinCrp P2 Where P2.ID_FINCRE = FinCrp.ID_FINCRE), FinCre.CodCli, FinCrp.CodBan,"
        " FinCrp.DtvCrp, FinCrp.VlsCrp, FinCrp.NosNum, FinCrp.BarBol, FinCrp.DigBol, FinCrp.SeqBol, FinCrp.DtvBol,"
        " FinCrp.VlpBol, FinCnb.PerMulta"
        " From FinCrp Join FinCre On FinCre.ID_FINCRE = FinCrp.ID_FINCRE"
        " Left Join FinCnb On FinCnb.CodBan = FinCrp.CodBan and FinCnb.CodAgb = FinCrp.CodAgb"
        " and FinCnb.CodCnb = FinCrp.CodCnb"
        " Left Join GerEmp On GerEmp.CodEmp = FinCrp.CodEmp"
        " Where FinCrp.CodEmp is not null and FinCrp.DteCre is not null and FinCrp.NumCre is not null"
        "   and Coalesce(FinCrp.FlpCrp, ' ') <> '*' and Coalesce(FinCrp.FlgDel, ' ') <> '*'"
        "   and Coalesce(FinCrp.FlgDev, ' ') <> '*'"
        "   and Coalesce(FinCre.SitCre, '') <> 'Cancelado'"
        "   and FinCrp.CodBan in (237, 1, 341, 33, 748)");
}

// Reads by column name, so the order of the Select does not matter here; a null column comes back
// as an empty text.
QString texto(const QSqlQuery &q, const char *campo) { return q.value(QLatin1String(campo)).toString().trimmed(); }

/// The keys whose issue is under way in this process.
QSet<QString> &emExecucao()
{
    static QSet<QString> s;
    return s;
}

} // namespace

const ListaDeclarada &BoletosTrabalho::lista()
{
    // Built once, on the first call, and shared afterwards as a constant; seleciona takes its own
    // FiltroLista from it, so the values of one selection do not stay in the declaration.
    static const ListaDeclarada l = [] {
        using namespace TabelaLista;
        // This window's labels end with a colon, as its other filters' do.
        auto rotulado = [](FiltroDeclarado f, const char *rotulo) {
            // The filter arrives by value, so the new label goes on this copy alone.
            f.rotulo = QString::fromUtf8(rotulo);
            return f;
        };
        ListaDeclarada d;
        // Ranges are pairs of filters on one column, both ends included: NUMRES1 = 10 with NUMRES2
        // = 20 keeps 10 and 20 themselves. SEQIMP has no label and no box name because seleciona
        // sets it from the login, not the user.
        d.filtros = {
            {"NUMRES1", "Número do pedido:", C::Numero, "FinCre.NumRes", F::MaiorIgual, F::Inteiro, "EdPsqId_PedRes1"},
            {"NUMRES2", "Número do pedido:", C::Numero, "FinCre.NumRes", F::MenorIgual, F::Inteiro, "EdPsqId_PedRes2",
             P::Ate},
            {"NRONFS1", "Nota fiscal:", C::Numero, "FinCre.NumCre", F::MaiorIgual, F::Inteiro, "EdPsqNroNfs1"},
            {"NRONFS2", "Nota fiscal:", C::Numero, "FinCre.NumCre", F::MenorIgual, F::Inteiro, "EdPsqNroNfs2", P::Ate},
            rotulado(FiltroCodigoEmpresa("FinCrp.CodEmp"), "Empresa:"),
            rotulado(FiltroCodigoCliente("FinCrp.CodCli"), "Cliente:"),
            rotulado(FiltroCodigoVendedor("FinCrp.CodVen"), "Vendedor:"),
            {"CODBAN", "Local de cobrança:", C::Codigo, "FinCrp.CodBan", F::Igual, F::Inteiro, "EdPsqCodBan", P::Linha,
             EntidadeFiltro::Banco, "EdPsqNomBan", "bPsqBan"},
            {"DTECRE1", "Faturados no periodo de:", C::DataDigitada, "FinCre.DteCre", F::MaiorIgual, F::Data,
             "EdPsqDteFat1"},
            {"DTECRE2", "Faturados no periodo de:", C::DataDigitada, "FinCre.DteCre", F::MenorIgual, F::Data,
             "EdPsqDteFat2", P::Ate},
            {"VLPCRP1", "Valor do documento:", C::Valor, "FinCrp.VlpCrp", F::MaiorIgual, F::Decimal, "EdPsqVlpCrp1"},
            {"VLPCRP2", "Valor do documento:", C::Valor, "FinCrp.VlpCrp", F::MenorIgual, F::Decimal, "EdPsqVlpCrp2",
             P::Ate},
            {"SEQIMP", {}, C::Opcao, "FinCrp.CodEmp", F::Igual, F::Inteiro, {}},
        };
        const QString valor = QStringLiteral("###,###,##0.00");
        // PARCELA is put together in SQL: instalment 2 of 12 shows as "002/012", a null count
        // shows as "000", and an instalment number below 1 gives a blank.
        d.colunas = {
            {"NUMCRE", "No. do documento ", 10, "FatBol.NumCre", {}},
            {"PARCELA", "Parcela ", 8,
             "IIF(FatBol.NumCrp < 1, '', LPAD(FatBol.NumCrp, 3, '0') || '/' || LPAD(Coalesce(FatBol.QtpCre, 0), 3, '0')) as PARCELA",
             {}},
            {"DTECRE", "Emitido em ", 10, "FatBol.DteCre", {}},
            {"DTVCRP", "Vencimento ", 10, "FatBol.DtvCrp", {}},
            {"NOMCLI", "Cliente", 45, "FinCli.NomCli", {}},
            {"VLPCRP", "        Valor da parcela", 14, "FatBol.VlpCrp", valor},
            {"FLGIMP", "  E   ", 3, "FatBol.FlgImp", {}},
        };
        // These five columns identify a work row; the update in preparaLista and the one in emite
        // name the same five, so a change of key has to reach all three places.
        d.chave = QStringList{"FatBol.SeqArq", "FatBol.CodEmp", "FatBol.DteCre", "FatBol.NumCre", "FatBol.NumCrp"};
        d.outras = QStringList{"FatBol.CodBan", "FatBol.NosNum", "FatBol.CodCli", "FinBan.NomBan"};
        // The text closes with a line break because preparaLista adds "Order by" with no space
        // before it.
        d.origem = QStringLiteral("\nFrom FatBol Left Join FinCli On FinCli.CodCli = FatBol.CodCli\n"
                                  "Left Join FinBan On FinBan.CodBan = FatBol.CodBan\n"
                                  "Where FatBol.SeqArq = :SeqArq and FatBol.FlgEnc = 'Sim'\n");
        d.colunasNome = 2;
        return d;
    }();
    return l;
}

int BoletosTrabalho::seleciona(const QString &chave, const ContextoLogin &contexto, const FiltroBoletos &f)
{
    // Values are defined and their parameters collected before the delete below, so a value
    // rejected at this stage leaves the key's earlier rows in place.
    FiltroLista fl = lista().filtroLista();
    lista().define(fl, f.valores);
    QString extra;
    // Restricted mode narrows by company. With no company chosen (seqImp below 1) the rows need a
    // company whose CodFil is above 0, which also drops those with no GerEmp row; otherwise SEQIMP
    // limits them to that one company.
    if (contexto.modoRestrito()) {
        if (contexto.seqImp < 1)
            extra += QStringLiteral(" and GerEmp.CodFil > 0");
        else
            fl.define(QStringLiteral("SEQIMP"), contexto.seqImp);
    }
    if (f.status == FiltroBoletos::Emitidos)
        extra += QStringLiteral(" and FinCrp.FlgBol = 'Sim'");
    else if (f.status == FiltroBoletos::NaoEmitidos)
        extra += QStringLiteral(" and Coalesce(FinCrp.FlgBol, 'Nao') <> 'Sim'");

    QVariantMap params{{kChave, chave}};
    for (const auto &[nome, valor] : fl.parametros())
        params.insert(nome, valor);
    {
        // The delete is committed apart from the insert, so if the insert then fails the key is
        // left without its former rows instead of showing an outdated selection.
        TransactionScope tr;
        Database::exec(QStringLiteral(" Delete From FatBol Where FatBol.SeqArq = :SeqArq"), {{kChave, chave}});
        tr.commit();
    }
    TransactionScope tr;
    QSqlQuery q = Database::exec(insertSelecao() + fl.condicao() + extra, params);
    const int n = q.numRowsAffected();
    tr.commit();
    return n;
}

void BoletosTrabalho::apaga(const QString &chave)
{
    // Removes marked and unmarked rows alike, whatever their FlgEnc; calling it for a key without
    // rows is harmless, since the delete just matches nothing.
    TransactionScope tr;
    Database::exec(QStringLiteral(" Delete From FatBol Where FatBol.SeqArq = :SeqArq"), {{kChave, chave}});
    tr.commit();
}

int BoletosTrabalho::marcados(const QString &chave)
{
    // Uses the same FlgEnc condition as the list, so the count agrees with the marks on screen
    // once they have been written to the table.
    return Database::scalar(QStringLiteral(" Select Count(*) as QtdReg From FatBol Where FatBol.SeqArq = :SeqArq"
                                           "   and FatBol.FlgEnc = 'Sim'   and FatBol.FlgImp = 'Sim'"),
                            {{kChave, chave}})
        .toInt();
}

void BoletosTrabalho::marcaTodos(const QString &chave, bool marca)
{
    // Writes straight to the table, so a list already open has to be read again to show the new
    // marks.
    TransactionScope tr;
    Database::exec(QStringLiteral(" Update FatBol set FlgImp = :FlgImp Where FatBol.SeqArq = :SeqArq and FatBol.FlgEnc = 'Sim'"),
                   {{QStringLiteral("FlgImp"), marca ? QStringLiteral("Sim") : QStringLiteral("Nao")}, {kChave, chave}});
    tr.commit();
}

void BoletosTrabalho::preparaLista(Query &l)
{
    // The order is the one emite uses, so slips are issued in the sequence in which the list shows
    // them.
    l.setSql(lista().selecao() + QStringLiteral("Order by FatBol.CodBan, FatBol.DteCre, FatBol.NumCre, FatBol.NumCrp"));
    l.setTag(99); // opened by the selection
    l.setCachedUpdates(true);
    l.setKeyFields(lista().camposChave());
    // The OLD_ parameters carry the key as it was read. FLGIMP is the one column set, so an edit
    // in the grid cannot alter the amounts or codes of the row.
    l.setModifySql(QStringLiteral("update FatBol set FLGIMP = :FLGIMP where SEQARQ = :OLD_SEQARQ and CODEMP = :OLD_CODEMP"
                                  " and DTECRE = :OLD_DTECRE and NUMCRE = :OLD_NUMCRE and NUMCRP = :OLD_NUMCRP"));
}

EmissaoLinha BoletosTrabalho::calcula(const LinhaBoleto &r)
{
    using namespace BoletoCodigos;
    // Refused up front: the switch below has no default, and another bank would otherwise pass
    // through it with empty codes.
    if (!bancoAtendido(r.codBan))
        throw ErroBoleto(QStringLiteral("Banco %1 sem emissão de boleto.").arg(r.codBan));
    // The amount and the due date are checked before any piece of the bank.
    campoValor(r.vlpCrp);
    // This result and the one of campoValor are dropped; the calls are made for the error they
    // raise on a value that does not fit.
    fatorVencimento(r.dtvCrp);

    const QString agb = r.codAgb.trimmed();
    const QString cnb = r.codCnb.trimmed();
    const QString tco = r.codTco.trimmed();
    const QString nosNum = r.nosNum.trimmed();
    // A sequence of zero or less becomes an empty text, not "0", so a missing number is not passed
    // on as a real one.
    const QString seq = r.seqBol > 0 ? QString::number(r.seqBol) : QString();
    if (agb.isEmpty() || cnb.isEmpty())
        throw ErroBoleto(QStringLiteral("Conta de cobrança do boleto não informada."));
    // Agency and account end with their check digits.
    const QString agencia = agb.chopped(1);
    const QString conta = cnb.chopped(1);

    EmissaoLinha e;
    switch (r.codBan) {
    case 341:
        // The number is stored without its check digit: a re-issue computes the same one.
        e.codigos = itau(tco, agb, cnb.left(5), cnb.mid(5, 1), nosNum.isEmpty() ? seq : nosNum, r.vlpCrp, r.dtvCrp);
        e.nosNumGravado = e.codigos.nossoNumero;
        break;
    case 237:
        // Takes the second and third characters of the portfolio code: "109" gives "09".
        e.codigos = bradesco(tco.mid(1, 2), agencia, conta, seq, r.vlpCrp, r.dtvCrp);
        break;
    case 33:
        e.codigos = santander(r.nroCon, tco.left(3), seq, r.vlpCrp, r.dtvCrp);
        break;
    case 748: {
        // The bank's number carries the year it was made in: the day of the issue for a new one;
        // a number already stored keeps its own, so a slip issued again is the same slip.
        const QDate dia = r.emissao.isValid() ? r.emissao : QDate::currentDate();
        // The first two characters of a stored number are its year. For a new one the year is cut
        // to two digits and padded, so 2007 gives "07" and 2025 gives "25".
        const QString ano = nosNum.size() >= 2 ? nosNum.left(2)
                                               : QString::number(dia.year() % 100).rightJustified(2, QLatin1Char('0'));
        e.codigos = sicredi(agencia, r.posSic, r.benSic, ano, seq, r.vlpCrp, r.dtvCrp);
        break;
    }
    case 1:
        e.codigos = bancoBrasil(r.nroCon, tco.left(2), seq, r.vlpCrp, r.dtvCrp);
        break;
    }
    // For the other banks the check digit is part of the stored number: "123" with digit "4" is
    // stored as "1234". The comparison below depends on this form, so changing it would make rows
    // already numbered fail.
    if (r.codBan != 341)
        e.nosNumGravado = e.codigos.nossoNumero + e.codigos.digito;
    // The bank knows the slip by the number stored: a row that now gives another is not issued.
    if (!nosNum.isEmpty() && nosNum != e.nosNumGravado)
        throw ErroBoleto(QStringLiteral("Nosso número gravado (%1) difere do calculado (%2).").arg(nosNum, e.nosNumGravado));
    return e;
}

BoletosTrabalho::ResultadoEmissao BoletosTrabalho::emite(const QString &chave, const std::function<void(int, int)> &progresso,
                                                         const QDate &emissao)
{
    ResultadoEmissao res;
    // The set lives in this process, so a run of the same key started by another process is not
    // noticed here.
    if (emExecucao().contains(chave)) {
        res.recusada = true;
        return res;
    }
    emExecucao().insert(chave);
    // Frees the key on each way out, including a DbError from the statements outside the loop's
    // try; without it the key would stay refused until the process ends.
    struct Libera
    {
        QString chave;
        ~Libera() { emExecucao().remove(chave); }
    } libera{chave};

    {
        // Resetting FlgEmi first, in its own commit, keeps a row issued in an earlier run from
        // still counting as issued when it is unmarked or fails this time.
        TransactionScope tr;
        Database::exec(QStringLiteral(" Update FatBol set FlgAlt = 'Sim', FlgEmi = 'Nao' Where FatBol.SeqArq = :SeqArq"),
                       {{kChave, chave}});
        tr.commit();
    }
    // The rows are read into memory before any is updated, so the reading query is finished when
    // the row transactions start. The two lists run in parallel: marcadas[i] belongs to linhas[i].
    QList<LinhaBoleto> linhas;
    QList<bool> marcadas;
    {
        QSqlQuery q = Database::exec(
            QStringLiteral("Select CodEmp, DteCre, NumCre, NumCrp, CodBan, DtvCrp, VlpCrp, SeqBol, NosNum, CodTco, CodAgb,"
                           " CodCnb, NroCon, PosSic, BenSic, FlgImp From FatBol"
                           " Where SeqArq = :SeqArq and FlgEnc = 'Sim' Order by CodBan, DteCre, NumCre, NumCrp"),
            {{kChave, chave}});
        while (q.next()) {
            LinhaBoleto l;
            l.codEmp = q.value(0).toInt();
            l.dteCre = q.value(1).toDate();
            l.numCre = q.value(2).toInt();
            l.numCrp = q.value(3).toInt();
            l.codBan = q.value(4).toInt();
            l.dtvCrp = q.value(5).toDate();
            // An amount that cannot be read becomes a zero Decimal, and it is left to calcula to
            // judge it.
            l.vlpCrp = Decimal::fromVariant(q.value(6)).value_or(Decimal());
            l.seqBol = q.value(7).toInt();
            l.nosNum = texto(q, "NOSNUM");
            l.codTco = texto(q, "CODTCO");
            l.codAgb = texto(q, "CODAGB");
            l.codCnb = texto(q, "CODCNB");
            l.nroCon = texto(q, "NROCON");
            l.posSic = texto(q, "POSSIC");
            l.benSic = texto(q, "BENSIC");
            l.emissao = emissao;
            linhas.append(l);
            marcadas.append(texto(q, "FLGIMP") == QLatin1String("Sim"));
        }
    }
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaBoleto &l = linhas[i];
        if (marcadas[i]) {
            const QString documento = QStringLiteral("%1/%2").arg(l.numCre).arg(l.numCrp);
            try {
                // Computed before the transaction opens, so a row refused with ErroBoleto has
                // nothing to undo.
                const EmissaoLinha e = calcula(l);
                TransactionScope tr;
                Database::exec(QStringLiteral(" Update FatBol set FlgEmi = 'Sim', NosNum = :NosNum, CodBar = :CodBar,"
                                              " LinDig = :LinDig Where FatBol.SeqArq = :SeqArq and FatBol.CodEmp = :CodEmp"
                                              " and FatBol.DteCre = :DteCre and FatBol.NumCre = :NumCre"
                                              " and FatBol.NumCrp = :NumCrp"),
                               {{QStringLiteral("NosNum"), e.nosNumGravado},
                                {QStringLiteral("CodBar"), e.codigos.barras},
                                {QStringLiteral("LinDig"), e.codigos.linha},
                                {kChave, chave},
                                {QStringLiteral("CodEmp"), l.codEmp},
                                {QStringLiteral("DteCre"), l.dteCre},
                                {QStringLiteral("NumCre"), l.numCre},
                                {QStringLiteral("NumCrp"), l.numCrp}});
                tr.commit();
                // Counted after the commit, so a row whose write fails is listed in falhas and not
                // counted as issued too.
                ++res.emitidos;
            } catch (const ErroBoleto &erro) {
                res.falhas.append({documento, erro.mensagem()});
            } catch (const DbError &erro) {
                res.falhas.append({documento, QStringLiteral("Falha no registro. ") + QString::fromStdString(erro.what())});
            }
        }
        // Called for unmarked rows as well, so the count reaches the total even when few rows are
        // marked: with 10 rows and 3 marks it still ends at 10 of 10.
        if (progresso)
            progresso(i + 1, int(linhas.size()));
    }
    // Reached even when some or all rows failed: 'ENV' tells that the run ended, while FlgEmi
    // tells which rows were issued.
    TransactionScope tr;
    Database::exec(QStringLiteral(" Update FatBol set FlgAlt = 'ENV' Where FatBol.SeqArq = :SeqArq"), {{kChave, chave}});
    tr.commit();
    return res;
}

QString BoletosTrabalho::resumo(const ResultadoEmissao &r)
{
    // recusada is not looked at: a refused run would read as "0 boleto(s) emitido(s).", so the
    // caller has to test it first. With failures there is one line per row, such as "1234/2: " and
    // the reason.
    if (r.falhas.isEmpty())
        return QStringLiteral("%1 boleto(s) emitido(s).").arg(r.emitidos);
    QString t = QStringLiteral("%1 boleto(s) emitido(s); %2 não emitido(s):").arg(r.emitidos).arg(r.falhas.size());
    for (const Falha &f : r.falhas)
        t += QStringLiteral("\n%1: %2").arg(f.documento, f.motivo);
    return t;
}
