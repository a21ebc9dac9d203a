/*
 * Prints an issued note again by giving the common print engine a different source and a different
 * filling of fields. FonteSegundaVia loads the invoicing, then replaces the order's client and
 * seller with the invoicing's own and rereads the client row; PreenchimentoSegundaVia fills the
 * fields as its base does and then overwrites some of them. Both entry points load the source
 * first and throw when the invoicing is absent, before anything is composed.
 */
#include "invoice/SegundaViaNota.h"

#include "platform/db/Query.h"
#include "services/Funcoes.h"

namespace {
const QString SVN_C12 = QStringLiteral("Comp12");
const QString SVN_C20 = QStringLiteral("Comp20");
const QString SVN_BRANCO = QStringLiteral(" ");
}

bool FonteSegundaVia::carrega(const ChaveNota &chave)
{
    if (!FonteNotaBanco::carrega(chave))
        return false;
    // The order record is replaced whole, so after this it holds just these two codes, both taken
    // from the header the base class loaded.
    ped = RegistroNota{{QStringLiteral("CODCLI"), cab.valor(QStringLiteral("CODCLI"))},
                       {QStringLiteral("CODVEN"), cab.valor(QStringLiteral("CODVEN"))}};
    Query q;
    // Whole row: the client columns the fields name may not all exist; a missing one prints empty.
    q.setSql(QStringLiteral(" Select * From FinCli Where FinCli.CodCli = :CodCli"));
    q.setParam(QStringLiteral("CodCli"), cab.valor(QStringLiteral("CODCLI")));
    q.open();
    // Starts from an empty record, so a client that is no longer in FinCli leaves no values of an
    // earlier load; the load still succeeds.
    cli = RegistroNota();
    if (!q.isEmpty()) {
        q.first();
        for (int c = 0; c < q.fieldCount(); ++c)
            cli.set(q.field(c).name(), q.value(q.field(c).name()));
    }
    return true;
}

void PreenchimentoSegundaVia::fixos(CamposNota &c, FonteNota &fonte)
{
    // The base fill has to come first: the sets below replace what it put in the same fields.
    PreenchimentoNota::fixos(c, fonte);
    const RegistroNota cli = fonte.cliente();
    const RegistroNota &f = m_cab;
    const bool exterior = f.aparado(QStringLiteral("UFEFAT")) == QLatin1String("EX");
    auto cl = [&cli](const char *col) { return cli.aparado(QLatin1String(col)); };
    auto fa = [&f](const char *col) { return f.aparado(QLatin1String(col)); };

    c.set(8, cli.texto(QStringLiteral("NOMCLI")), SVN_C12);
    if (exterior)
        c.set(9, QString(), SVN_C12);
    c.set(12, cli.texto(QStringLiteral("BAFCLI")), SVN_C12);
    c.set(15, cli.texto(QStringLiteral("CIFCLI")), SVN_C12);
    c.set(17, exterior ? SVN_BRANCO : cli.texto(QStringLiteral("UFFCLI")), SVN_C12);
    c.set(18, exterior ? SVN_BRANCO : cli.texto(QStringLiteral("INSCLI")), SVN_C12);
    c.set(19, QString(), QString());
    // The second list gives the text that goes with the value at the same position, so the two
    // lists must keep the same length, eight here; " Cep " belongs to CECCLI.
    c.set(38, JuntaNaoVazias({cl("TECCLI"), cl("ENCCLI"), cl("NRCCLI"), cl("RFCCLI"), cl("BACCLI"), cl("CICCLI"),
                              cl("UFCCLI"), cl("CECCLI")},
                             {QString(), " ", ", ", " ", " ", " - ", " ", " Cep "}),
          SVN_C20);
    // The delivery line is replaced only when NOMENT is blank; otherwise field 55 stays as the
    // base filled it. An empty postal code skips the mask, so it stays empty.
    if (fa("NOMENT").isEmpty()) {
        const QString entrega = JuntaNaoVazias({fa("TENCLI"), fa("ENDCLI"), fa("NUMCLI"), fa("REFCLI"), fa("BAICLI"),
                                                fa("CIDCLI"), fa("UFECLI"),
                                                fa("CEPCLI").isEmpty() ? QString() : mascaraCep(fa("CEPCLI"))},
                                               {QString(), " ", ", ", ", ", " ", " - ", " - ", " Cep "});
        c.set(55, QStringLiteral("Entrega: ") + entrega, SVN_C20);
    }
    c.set(117, QString::number(f.inteiro(QStringLiteral("CODCLI"))), SVN_C12);
    // The seller code is padded to three digits: 7 prints as 007.
    c.set(118, PreencheZeros(fa("CODVEN"), 3), SVN_C12);
}

void ComponhaSegundaVia(const ChaveNota &chave, int inicial, int final, const LayoutNota &layout,
                        TextPrintJob &job)
{
    FonteSegundaVia fonte;
    if (!fonte.carrega(chave))
        throw ErroLayoutNota(QStringLiteral("Faturamento não encontrado."));
    ImpressaoLayoutNota motor(fonte, layout, std::make_unique<PreenchimentoSegundaVia>());
    motor.setFaixa(FaixaFolhas{inicial, final});
    motor.imprime(job);
}

void ImprimeSegundaVia(const ChaveNota &chave, int inicial, int final, QWidget *parent)
{
    FonteSegundaVia fonte;
    if (!fonte.carrega(chave))
        throw ErroLayoutNota(QStringLiteral("Faturamento não encontrado."));
    ImprimeNota(fonte, ConfiguracaoImpressaoNota::saidaSegundaVia(), FaixaFolhas{inicial, final},
                std::make_unique<PreenchimentoSegundaVia>(), parent);
}
