// The Sintegra file of notes the families' own forms made, by keys, each in its world: the
// commercial NF-e issued from its list (a discount typed) and sent with freight typed in the NF-e
// data editor; the commercial paper note issued and printed from its list; the other-type note
// on paper and as NF-e (freight typed in the send); a return's paper entry note (freight typed);
// the RMA note on paper and as NF-e (freight typed in its wizard); the paper other-type note
// cancelled through "Cancelamento". Then "Sintegra" for the company and the note's day, by keys,
// and the note's records (50, 51, 53, 54, 90) read against the note as its forms saved it, and
// against the authorised XML where there is one.

#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "../cancellation/cancelamento_fixture.h"
#include "../invoice/nfe_comercial_fixture.h"
#include "../returns/entrada_fixture.h"
#include "../returns/estrada_devolucao_fixture.h"
#include "../returns/estrada_nota_cliente_fixture.h"
#include "../rma/rma_envio_fixture.h"
#include "../rma/romaneio_fixture.h"
#include "../sending/envio_fixture.h"
#include "../sending/estrada_outras_fixture.h"
#include "Respostas.h"
#include "TestDatabase.h"
#include "cancellation/RegistroCancelamento.h"
#include "cancellation/TfmManLn3.h"
#include "fiscalfiles/ArquivoSintegra.h"
#include "fiscalfiles/RegistroArquivosFiscais.h"
#include "fiscalfiles/TfmManSin.h"
#include "invoice/TiposComerciais.h"
#include "janela_fixture.h"
#include "othernotes/EmissaoOutraNota.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "othernotes/TfmManGer.h"
#include "othernotes/TfmManNge.h"
#include "platform/db/Database.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"
#include "returns/RegistroDevolucoes.h"
#include "rma/RegistroRma.h"
#include "rma/TfmManRo1.h"
#include "rma/TfmManRom.h"
#include "sending/RegistroEnvio.h"
#include "sending/TfmManLn7_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace {

enum class Familia {
    ComercialNFe,        ///< release 2001 of the NF-e company, 10% discount, freight typed on the send
    ComercialPapel,      ///< release 1001 of the paper company (1), printed
    OutraNFe,            ///< an other-type NF-e of the NF-e company, freight typed on the send
    OutraPapel,          ///< an other-type paper note of company 1, printed
    OutraPapelCancelada, ///< the same, then cancelled through "Cancelamento"
    DevolucaoPapel,      ///< a return of a discounted sale, its own paper entry note, freight typed
    RmaNFe,              ///< an RMA note of company 2, freight typed in its wizard, sent
    RmaPapel,            ///< an RMA paper note of company 2, printed
    Cliente,             ///< a note the customer issued today, recorded and confirmed in company 1
    ClienteCancelada,    ///< the same with freight typed, then cancelled in the list
    ClienteNaoConferida, ///< one confirmed, "Documento Conferido ?" cleared in the list
    ClienteEmDigitacao   ///< one still being entered (its entry open) when the file is made
};

/// A note's values as its forms saved them (or as it was authorised): cents, thousandths of the
/// quantity, hundredths of the rate.
struct Item
{
    QString cfop;
    qint64 quantidade = 0, valor = 0, base = 0, ipi = 0, aliquota = 0;
};

struct Nota
{
    QString tabela;      ///< the family's header
    int empresa = 0;
    int numero = 0;
    QDate data;
    QString uf, cnpj, inscricao;
    qint64 total = 0, base = 0, icms = 0, ipi = 0, baseSt = 0, st = 0, desconto = 0, frete = 0, produtos = 0;
    QList<Item> itens;
};

qint64 centesimos(const QString &t, int casas)
{
    const double v = t.trimmed().toDouble();
    double f = 1;
    for (int i = 0; i < casas; ++i)
        f *= 10;
    return qRound64(v * f);
}

QString digitos(const QString &t)
{
    QString d;
    for (const QChar c : t)
        if (c.isDigit())
            d += c;
    return d;
}

/// The authorised NF-e read as the file must declare it: recipient, day, totals and items.
Nota doXml(const QByteArray &xml)
{
    Nota n;
    QXmlStreamReader r(xml);
    QStringList caminho;
    Item item;
    bool emItem = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            caminho << r.name().toString();
            if (r.name() == QLatin1String("det")) {
                emItem = true;
                item = Item{};
            }
            continue;
        }
        if (r.isEndElement()) {
            if (r.name() == QLatin1String("det")) {
                emItem = false;
                n.itens << item;
            }
            caminho.removeLast();
            continue;
        }
        if (!r.isCharacters() || r.isWhitespace() || caminho.isEmpty())
            continue;
        const QString tag = caminho.last();
        const QString pai = caminho.size() > 1 ? caminho.at(caminho.size() - 2) : QString();
        const QString texto = r.text().toString();
        const bool icms = caminho.contains(QStringLiteral("ICMS"));
        const bool ipi = caminho.contains(QStringLiteral("IPI"));
        if (emItem) {
            if (pai == QLatin1String("prod") && tag == QLatin1String("CFOP"))
                item.cfop = texto;
            else if (pai == QLatin1String("prod") && tag == QLatin1String("qCom"))
                item.quantidade = centesimos(texto, 3);
            else if (pai == QLatin1String("prod") && tag == QLatin1String("vProd"))
                item.valor = centesimos(texto, 2);
            else if (icms && tag == QLatin1String("vBC"))
                item.base = centesimos(texto, 2);
            else if (icms && tag == QLatin1String("pICMS"))
                item.aliquota = centesimos(texto, 2);
            else if (ipi && tag == QLatin1String("vIPI"))
                item.ipi = centesimos(texto, 2);
        } else if (pai == QLatin1String("ICMSTot")) {
            qint64 *const campos[] = {&n.total, &n.base, &n.icms, &n.ipi, &n.baseSt, &n.st, &n.desconto, &n.frete, &n.produtos};
            const char *const nomes[] = {"vNF", "vBC", "vICMS", "vIPI", "vBCST", "vST", "vDesc", "vFrete", "vProd"};
            for (int i = 0; i < 9; ++i)
                if (tag == QLatin1String(nomes[i]))
                    *campos[i] = centesimos(texto, 2);
        } else if (caminho.contains(QStringLiteral("dest"))) {
            if (tag == QLatin1String("CNPJ") || tag == QLatin1String("CPF"))
                n.cnpj = texto;
            else if (tag == QLatin1String("IE"))
                n.inscricao = texto;
            else if (tag == QLatin1String("UF"))
                n.uf = texto;
        } else if (pai == QLatin1String("ide") && (tag == QLatin1String("dhEmi") || tag == QLatin1String("dEmi"))) {
            n.data = QDate::fromString(texto.left(10), Qt::ISODate);
        }
    }
    return n;
}

/// The lines of a file's text (CR LF), each 126 characters.
QStringList linhasDe(const QByteArray &arquivo)
{
    QStringList l = QString::fromLatin1(arquivo).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

/// What `depois` holds beyond `antes` (each line once per time it is there).
QStringList novas(const QStringList &antes, QStringList depois)
{
    for (const QString &l : antes)
        depois.removeOne(l);
    return depois;
}

qint64 campo(const QString &linha, int de, int ate) { return linha.mid(de, ate - de).toLongLong(); }

} // namespace

Q_DECLARE_METATYPE(Familia)

class TestRoadsSintegra : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registraTiposComerciais();
        registraCancelamento();
        registraDevolucoes();
        registraOutrasNotas();
        registraRma();
        registraArquivosFiscais();
        RegistraFormulariosEnvio();
    }
    void cleanupTestCase() { TfmManLn7_NFE::DefineEditor({}); }
    void init();
    void cleanup();
    void notesMadeByTheirForms_data();
    void notesMadeByTheirForms();

private:
    /// Makes the family's note through its forms in a world of its own.
    void fazNota(Familia familia, Nota &nota, QByteArray &xml);
    void cancelaOutraNota(int numero);
    /// The note as its forms saved it, read from its tables.
    void daBase(Familia familia, Nota &n);
    /// The file "Sintegra" writes for the company and day, driven by keys; with `recusa`, a day
    /// the selection finds nothing in is told there (and no file).
    QByteArray pelaJanela(int empresa, const QDate &dia, QString *recusa = nullptr);

    JanelaArquivoFiscal<TfmManSin> m_janela;
    std::unique_ptr<envio::PastasNFe> m_pastas;
    QPointer<TfmManGer> m_outras;
};

void TestRoadsSintegra::init()
{
    TestKit::registraDocumentosAbertos();
    LimpaGlobais();
    qunsetenv(nfe::kVariavelResultado);
    Respostas::limpa();
}

void TestRoadsSintegra::cleanup()
{
    DescartaEditor();
    estradaOutras::fechaAberta(m_outras);
    estradaDevolucao::fechaAbertas();
    estradaNotaCliente::fechaAbertas();
    rmaEnvio::fechaEditores();
    QApplication::processEvents();
    outras::emissao::restauraImpressaoPapel();
    m_pastas.reset();
    const int pendentes = m_janela.encerra();
    qunsetenv(nfe::kVariavelResultado);
    QCOMPARE(pendentes, 0);
}

void TestRoadsSintegra::cancelaOutraNota(int numero)
{
    cancelamento::cancelaPeloNavegador(numero, "FG", "nota emitida em duplicidade");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(estradaOutras::valor(numero, "SITGER", 1).toString(), QString("Cancelado"));
}

void TestRoadsSintegra::fazNota(Familia familia, Nota &nota, QByteArray &xml)
{
    ContextoAtual().codUsu = 7;
    ContextoAtual().flgDel = QStringLiteral("Nao");
    ContextoAtual().ufEmp = QStringLiteral("SP");
    gDireitos = QStringLiteral("SSSSS");
    switch (familia) {
    case Familia::ComercialNFe: {
        ContextoAtual().codEmp = 40;
        ContextoAtual().seqImp = 40;
        QVERIFY(nfeComercial::emiteDaLista(2001, QStringLiteral("10")));
        xml = nfeComercial::enviaDaLista(2001, m_pastas->retorno, {QStringLiteral("VLRFRETE=15,00")},
                                         {QStringLiteral("cbFrete")});
        QVERIFY(!xml.isEmpty());
        nota.numero = nfeComercial::daFatura(2001, "NRONFS").toInt();
        return;
    }
    case Familia::ComercialPapel:
        ContextoAtual().codEmp = 1;
        nota.numero = nfeComercial::emitePapelDaLista(1001);
        QVERIFY2(nota.numero > 0, qPrintable(envio::mostradas()));
        return;
    case Familia::OutraNFe: {
        ContextoAtual().codEmp = 40;
        estradaOutras::Nota outra;
        outra.cst = QStringLiteral("49");
        outra.frete = QStringLiteral("8,00");
        estradaOutras::Emitida emitida;
        estradaOutras::emiteEEnvia(m_outras, *m_pastas, outra, emitida);
        nota.numero = emitida.numero;
        xml = emitida.xml;
        return;
    }
    case Familia::OutraPapel:
    case Familia::OutraPapelCancelada: {
        estradaOutras::emitePapelDoDemo(m_outras, nota.numero);
        if (QTest::currentTestFailed())
            return;
        delete m_outras.data();
        if (familia == Familia::OutraPapelCancelada)
            cancelaOutraNota(nota.numero);
        return;
    }
    case Familia::DevolucaoPapel: {
        estradaDevolucao::EntradaPapel feita;
        estradaDevolucao::papelComNotaDeEntrada(QDate::currentDate(), feita, {{QStringLiteral("TOTFRT"), QStringLiteral("7,00")}});
        nota.numero = feita.numero;
        return;
    }
    case Familia::RmaNFe: {
        xml = rmaEnvio::emiteEEnviaNota1(m_pastas->retorno, QStringLiteral("TRANSPORTES RAPIDOS"), QStringLiteral("6,00"));
        if (QTest::currentTestFailed())
            return;
        nota.numero = 1;
        QVERIFY(!xml.isEmpty());
        return;
    }
    case Familia::RmaPapel:
        rmaEnvio::emiteEmPapel({{"7", "010", "0001", "00001", "2"}, {"7", "010", "0001", "00003", "2"}}, nota.numero);
        return;
    case Familia::Cliente:
    case Familia::ClienteCancelada:
    case Familia::ClienteNaoConferida:
    case Familia::ClienteEmDigitacao: {
        ContextoAtual().codEmp = 1;
        TfmManDCl *lista = nullptr;
        std::unique_ptr<QWidget> w = estradaNotaCliente::abreLista(&lista);
        if (!lista)
            return;
        estradaNotaCliente::Nota n = estradaNotaCliente::notaDoDemo(7301 + int(familia) - int(Familia::Cliente));
        n.conferido = familia != Familia::ClienteNaoConferida;
        if (familia == Familia::ClienteCancelada) {
            // The customer charged freight: its note's total is the goods, the IPI and the freight.
            n.totais.insert(QStringLiteral("TOTFRT"), QStringLiteral("5,00"));
            n.totais.insert(QStringLiteral("BASSU1"), QStringLiteral("40,00"));
            n.totais.insert(QStringLiteral("TOTSU1"), QStringLiteral("2,40"));
            n.totais.insert(QStringLiteral("TOTGE1"), QStringLiteral("79,70"));
        }
        const bool confirmar = familia != Familia::ClienteEmDigitacao;
        const estradaNotaCliente::Lancada feita = estradaNotaCliente::lanca(lista, n, confirmar);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(feita.situacao, QString(confirmar ? "Faturado" : "Nao Concluido"));
        if (familia == Familia::ClienteCancelada) {
            estradaNotaCliente::cancelaDaLista(lista, n.numero, QStringLiteral("nota digitada em duplicidade"));
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(estradaNotaCliente::valor(1, n.numero, "SitGer").toString(), QString("Cancelado"));
        }
        nota.numero = n.numero;
        return;
    }
    }
}

void TestRoadsSintegra::daBase(Familia familia, Nota &n)
{
    // Header: day, state, client's (or supplier's) CNPJ and registration as the note or its
    // client holds them, total, ICMS base and value, IPI. Items: CFOP, quantity, value, ICMS
    // base, IPI, rate, in the note's order.
    QString cabecalho, itens;
    switch (familia) {
    case Familia::ComercialNFe:
    case Familia::ComercialPapel:
        cabecalho = QStringLiteral(
            "SELECT h.DTEFAT, h.UFEFAT, COALESCE(NULLIF(TRIM(h.CGCCLI), ''), c.CGCCLI),"
            " COALESCE(NULLIF(TRIM(h.INSCLI), ''), c.INSCLI), h.TOTGER, h.BASICM, h.TOTICM, h.TOTIPI, h.BASSUB, h.TOTSUB"
            " FROM FatPed h LEFT JOIN FinCli c ON c.CODCLI = h.CODCLI WHERE h.CODEMP = :E AND h.NRONFS = :N");
        itens = QStringLiteral("SELECT i.CODCFO, i.QTPPE2, i.TOTPE2, i.BASICM, i.TOTIPI, i.ICMPE2 FROM FatPed h JOIN FatPe2 i"
                               " ON i.CODEMP = h.CODEMP AND i.DTERES = h.DTERES AND i.NUMRES = h.NUMRES AND i.SEQLIB = h.SEQLIB"
                               " AND i.SEQFAT = h.SEQFAT WHERE h.CODEMP = :E AND h.NRONFS = :N ORDER BY i.SEQPE2");
        break;
    case Familia::OutraNFe:
    case Familia::OutraPapel:
    case Familia::OutraPapelCancelada:
        cabecalho = QStringLiteral(
            "SELECT h.DTEFAT, h.UFEGER, COALESCE(NULLIF(TRIM(h.CGCCLI), ''), c.CGCCLI),"
            " COALESCE(NULLIF(TRIM(h.INSCLI), ''), c.INSCLI), h.TOTGER, h.BASICM, h.TOTICM, h.TOTIPI, h.BASSUB, h.TOTSUB"
            " FROM FatGer h LEFT JOIN FinCli c ON c.CODCLI = h.CODCLI WHERE h.CODEMP = :E AND h.NRONFS = :N");
        itens = QStringLiteral("SELECT i.CODCFO, i.QTPGE2, i.TOTITE, i.BASICM, i.TOTIPI, i.ICMGE2 FROM FatGer h JOIN FatGe2 i"
                               " ON i.CODEMP = h.CODEMP AND i.DTEGER = h.DTEGER AND i.NUMGER = h.NUMGER"
                               " WHERE h.CODEMP = :E AND h.NRONFS = :N ORDER BY i.SEQGE2");
        break;
    case Familia::DevolucaoPapel:
        cabecalho = QStringLiteral(
            "SELECT h.DTEDEV, h.UFEDEV, COALESCE(NULLIF(TRIM(p.CGCCLI), ''), c.CGCCLI),"
            " COALESCE(NULLIF(TRIM(p.INSCLI), ''), c.INSCLI), h.TOTGER, h.BASICM, h.TOTICM, h.TOTIPI, h.BASSUB, h.TOTSUB"
            " FROM FatDev h JOIN FatPed p ON p.CODEMP = h.CODEMP AND p.DTERES = h.DTERES AND p.NUMRES = h.NUMRES"
            " AND p.SEQLIB = h.SEQLIB AND p.SEQFAT = h.SEQFAT LEFT JOIN FinCli c ON c.CODCLI = p.CODCLI"
            " WHERE h.CODEMP = :E AND h.NRONFS = :N");
        itens = QStringLiteral("SELECT h.CODCF1, i.ULTQTD, i.TOTDV2, i.BASICM, i.TOTIPI, i.ICMDV2 FROM FatDev h JOIN FatDv2 i"
                               " ON i.CODEMP = h.CODEMP AND i.DTERES = h.DTERES AND i.NUMRES = h.NUMRES AND i.SEQLIB = h.SEQLIB"
                               " AND i.SEQFAT = h.SEQFAT AND i.SEQDEV = h.SEQDEV"
                               " WHERE h.CODEMP = :E AND h.NRONFS = :N AND i.ULTQTD > 0 ORDER BY i.SEQDV2");
        break;
    case Familia::RmaNFe:
    case Familia::RmaPapel:
        cabecalho = QStringLiteral(
            "SELECT h.DTEFAT, h.UFENFS, COALESCE(NULLIF(TRIM(h.CGCFOR), ''), c.CGCFOR),"
            " COALESCE(NULLIF(TRIM(h.INSFOR), ''), c.INSFOR), h.TOTGER, h.BASICM, h.TOTICM, h.TOTIPI, h.BASSUB, h.TOTSUB"
            " FROM CmpNfs h LEFT JOIN FinFor c ON c.CODFOR = h.CODFOR WHERE h.CODEMP = :E AND h.NRONFS = :N");
        itens = QStringLiteral("SELECT i.CODCFO, i.QTPNF2, i.TOTITE, i.BASICM, i.TOTIPI, i.ICMNF2 FROM CmpNfs h JOIN CmpNf2 i"
                               " ON i.CODEMP = h.CODEMP AND i.DTENFS = h.DTENFS AND i.SEQNFS = h.SEQNFS"
                               " WHERE h.CODEMP = :E AND h.NRONFS = :N ORDER BY i.SEQNF2");
        break;
    case Familia::Cliente:
    case Familia::ClienteCancelada:
    case Familia::ClienteNaoConferida:
    case Familia::ClienteEmDigitacao:
        // The totals the clerk typed from the paper; its lines under the note's CFOP.
        cabecalho = QStringLiteral(
            "SELECT h.DTEFAT, h.UFEGER, COALESCE(NULLIF(TRIM(h.CGCCLI), ''), c.CGCCLI),"
            " COALESCE(NULLIF(TRIM(h.INSCLI), ''), c.INSCLI), h.TOTGE1, h.BASIC1, h.TOTIC1, h.TOTIP1, h.BASSU1, h.TOTSU1"
            " FROM FatDCl h LEFT JOIN FinCli c ON c.CODCLI = h.CODCLI WHERE h.CODEMP = :E AND h.NRONFS = :N");
        itens = QStringLiteral("SELECT h.CODCF1, i.QTPGE2, i.TOTITE, i.BASICM, i.TOTIPI, i.ICMGE2 FROM FatDCl h JOIN FatDc2 i"
                               " ON i.CODEMP = h.CODEMP AND i.DTEGER = h.DTEGER AND i.NUMGER = h.NUMGER"
                               " WHERE h.CODEMP = :E AND h.NRONFS = :N ORDER BY i.SEQGE2");
        break;
    }
    const QVariantMap p{{QStringLiteral("E"), n.empresa}, {QStringLiteral("N"), n.numero}};
    QSqlQuery h = Database::exec(cabecalho, p);
    QVERIFY(h.next());
    const auto cents = [](const QVariant &v, int casas) { return centesimos(v.toString(), casas); };
    n.data = h.value(0).toDate();
    n.uf = h.value(1).toString().trimmed();
    n.cnpj = digitos(h.value(2).toString());
    n.inscricao = digitos(h.value(3).toString());
    n.total = cents(h.value(4), 2);
    n.base = cents(h.value(5), 2);
    n.icms = cents(h.value(6), 2);
    n.ipi = cents(h.value(7), 2);
    n.baseSt = cents(h.value(8), 2);
    n.st = cents(h.value(9), 2);
    QVERIFY(!h.next());
    QSqlQuery i = Database::exec(itens, p);
    while (i.next())
        n.itens << Item{digitos(i.value(0).toString()).left(4), cents(i.value(1), 3), cents(i.value(2), 2),
                        cents(i.value(3), 2), cents(i.value(4), 2), cents(i.value(5), 2)};
}

QByteArray TestRoadsSintegra::pelaJanela(int empresa, const QDate &dia, QString *recusa)
{
    ContextoAtual().codEmp = empresa;
    TfmManSin *fm = m_janela.abre(QStringLiteral("FAT0307"), QStringLiteral("Sintegra"));
    if (!fm)
        return {};
    m_janela.digita(fm->EdPsqCodEmp, QString::number(empresa));
    m_janela.digita(fm->EdDteFat1, dia.toString(QStringLiteral("ddMMyyyy")));
    m_janela.digita(fm->EdDteFat2, dia.toString(QStringLiteral("ddMMyyyy")));
    if (recusa)
        Respostas::ok(); // "Informações para Envio não Encontradas."
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    if (!fm->bCriarTexto->isEnabled()) {
        if (recusa)
            *recusa = Respostas::ultima().texto();
        else
            qWarning("%s", qPrintable(envio::mostradas()));
        delete m_janela.form.data();
        return {};
    }
    Respostas::limpa();
    Respostas::ok(); // "Confirma Envio das Informações"
    Respostas::ok(); // "Arquivo Gerado com Sucesso" ...
    QTest::mouseClick(fm->bCriarTexto, Qt::LeftButton);
    const QString mensagem = Respostas::ultima().texto();
    if (!mensagem.startsWith(QLatin1String("Arquivo Gerado com Sucesso"))) {
        qWarning("%s", qPrintable(mensagem));
        return {};
    }
    delete m_janela.form.data();
    return envio::leArquivo(m_janela.pasta->filePath(Sintegra::nomeArquivo(dia, dia)));
}

void TestRoadsSintegra::notesMadeByTheirForms_data()
{
    QTest::addColumn<Familia>("familia");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("modelo"); ///< "55" an NF-e, "01" a paper note
    QTest::addColumn<bool>("cancelada");
    QTest::addColumn<bool>("declarada"); ///< false: the note has no line in the file
    QTest::newRow("nf-e comercial com desconto e frete") << Familia::ComercialNFe << 40 << "55" << false << true;
    QTest::newRow("nota comercial em papel") << Familia::ComercialPapel << 1 << "01" << false << true;
    QTest::newRow("outra nota nf-e com frete") << Familia::OutraNFe << 40 << "55" << false << true;
    QTest::newRow("outra nota em papel") << Familia::OutraPapel << 1 << "01" << false << true;
    QTest::newRow("outra nota em papel cancelada") << Familia::OutraPapelCancelada << 1 << "01" << true << true;
    QTest::newRow("nota de entrada em papel da devolucao com frete")
        << Familia::DevolucaoPapel << 1 << "01" << false << true;
    QTest::newRow("nota de romaneio nf-e com frete") << Familia::RmaNFe << 2 << "55" << false << true;
    QTest::newRow("nota de romaneio em papel") << Familia::RmaPapel << 2 << "01" << false << true;
    // A note the customer issued, as the clerk recorded it: its lines adding up to the total
    // typed from the paper (its IPI and freight with it); cancelled, with its lines marked; not checked
    // ("Documento Conferido ?" Nao) or still being entered, absent.
    QTest::newRow("nota do cliente com dois icms e ipi") << Familia::Cliente << 1 << "01" << false << true;
    QTest::newRow("nota do cliente com frete, cancelada") << Familia::ClienteCancelada << 1 << "01" << true << true;
    QTest::newRow("nota do cliente nao conferida") << Familia::ClienteNaoConferida << 1 << "01" << false << false;
    QTest::newRow("nota do cliente em digitacao") << Familia::ClienteEmDigitacao << 1 << "01" << false << false;
}

// A note of each family made by its forms is declared by the Sintegra file as it was saved (and
// authorised): records 50 per CFOP and rate summing to the note's total, ICMS base and value;
// records 51 its IPI; records 53 its substitution tax; one record 54 per item line with its
// quantity, value, base, IPI and rate; the totals of records 90 counting the file's lines.
void TestRoadsSintegra::notesMadeByTheirForms()
{
    QFETCH(Familia, familia);
    QFETCH(int, empresa);
    QFETCH(QString, modelo);
    QFETCH(bool, cancelada);
    QFETCH(bool, declarada);
    const bool doCliente = familia >= Familia::Cliente;
    switch (familia) {
    case Familia::ComercialNFe:
    case Familia::ComercialPapel:
    case Familia::OutraNFe:
    case Familia::OutraPapel:
    case Familia::OutraPapelCancelada:
    case Familia::Cliente:
    case Familia::ClienteCancelada:
    case Familia::ClienteNaoConferida:
    case Familia::ClienteEmDigitacao:
        m_janela.db = std::make_unique<TestDatabase>(true);
        break;
    case Familia::DevolucaoPapel:
        m_janela.db = std::make_unique<TestDatabase>(false, EntradaFixture::sql());
        // The sold screws carried a discount of 2,50: the invoice charged ICMS on 22,50.
        TestDatabase::run(QStringLiteral(
            "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE x INTEGER; BEGIN"
            " x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', '1');"
            " UPDATE FatPe2 SET DSRPE2 = 10, VDRPE2 = 2.5, TOTDSR = 2.5, LIQPE2 = 22.5, BASICM = 22.5, TOTICM = 4.05"
            " WHERE CODEMP = 1 AND NUMRES = 501 AND SEQPE2 = 1; END^\nSET TERM ; ^\n"));
        break;
    case Familia::RmaNFe:
    case Familia::RmaPapel:
        m_janela.db = std::make_unique<TestDatabase>(
            false, QString::fromUtf8(kRomaneioFixture) + QString::fromUtf8(rmaEnvio::kEnvio)
                       + QString::fromUtf8(rmaEnvio::kEstoqueEnvio));
        if (familia == Familia::RmaPapel)
            TestDatabase::run(QString::fromUtf8(rmaEnvio::kPapel));
        break;
    }
    m_janela.pasta = std::make_unique<QTemporaryDir>();
    m_pastas = std::make_unique<envio::PastasNFe>(QStringLiteral(QUARVEL_NFE_PROGRAMA));
    const QDate hoje = QDate::currentDate();

    // The day's file before the note is made: what the world held already.
    Sintegra::Pedido pedido;
    pedido.codEmp = empresa;
    pedido.inicio = hoje;
    pedido.fim = hoje;
    Sintegra::Resultado antes;
    const QStringList linhasAntes = linhasDe(Sintegra::gera(pedido, antes));
    QVERIFY2(antes.ok, qPrintable(antes.erro));

    Nota nota;
    QByteArray xml;
    fazNota(familia, nota, xml);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(nota.numero > 0);
    ModalRunner::clear();
    Respostas::limpa();
    nota.empresa = empresa;
    daBase(familia, nota);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(nota.data, hoje);
    if (!xml.isEmpty()) {
        // An NF-e: declared as it was authorised.
        const Nota autorizada = doXml(xml);
        QCOMPARE(autorizada.itens.size(), nota.itens.size());
        QCOMPARE(autorizada.total, nota.total);
        nota.total = autorizada.total;
        nota.base = autorizada.base;
        nota.icms = autorizada.icms;
        nota.ipi = autorizada.ipi;
        nota.baseSt = autorizada.baseSt;
        nota.st = autorizada.st;
        nota.uf = autorizada.uf;
        nota.cnpj = autorizada.cnpj;
        nota.inscricao = autorizada.inscricao;
        nota.itens = autorizada.itens;
        QVERIFY2(autorizada.desconto > 0 || autorizada.frete > 0, "the road typed a discount or freight");
    }

    QString recusa;
    const QByteArray arquivo = pelaJanela(empresa, hoje, declarada ? nullptr : &recusa);
    if (!declarada && arquivo.isEmpty()) {
        // Nothing else of the day: the window finds nothing to send.
        QCOMPARE(recusa, QString("Informações para Envio não Encontradas."));
        QVERIFY(!linhasAntes.join(QLatin1Char('\n')).contains(QLatin1String("\n50")));
        return;
    }
    QVERIFY(!arquivo.isEmpty());
    const QStringList todas = linhasDe(arquivo);
    for (const QString &l : todas)
        QCOMPARE(l.size(), 126);
    const QStringList linhas = novas(linhasAntes, todas);
    const QString numero = QStringLiteral("%1").arg(nota.numero, 6, 10, QLatin1Char('0'));
    if (!declarada) {
        for (const QString &l : linhas)
            QVERIFY2(!(l.startsWith(QLatin1String("5")) && l.contains(numero)), qPrintable(l));
        return;
    }
    const QString cnpj = nota.cnpj.rightJustified(14, QLatin1Char('0'));
    const QString inscricao =
        (nota.inscricao.isEmpty() ? QStringLiteral("ISENTO") : nota.inscricao).leftJustified(14, QLatin1Char(' '));
    const QString situacao = cancelada ? QStringLiteral("S") : QStringLiteral("N");
    QSet<QString> cfops;
    for (const Item &i : std::as_const(nota.itens))
        cfops << i.cfop;

    // Records 50: per CFOP and rate, together the note.
    qint64 total = 0, base = 0, icms = 0;
    QStringList r50, r51, r53, r54;
    for (const QString &l : linhas) {
        const QString tipo = l.left(2);
        if (tipo == QLatin1String("50"))
            r50 << l;
        else if (tipo == QLatin1String("51"))
            r51 << l;
        else if (tipo == QLatin1String("54"))
            r54 << l;
        else if (tipo == QLatin1String("53"))
            r53 << l;
    }
    QVERIFY2(!r50.isEmpty(), qPrintable(linhas.join(QLatin1Char('\n'))));
    for (const QString &l : std::as_const(r50)) {
        QCOMPARE(l.mid(45, 6), numero);
        QCOMPARE(l.mid(2, 14), cnpj);
        QCOMPARE(l.mid(16, 14), inscricao);
        QCOMPARE(l.mid(30, 8), hoje.toString(QStringLiteral("yyyyMMdd")));
        QCOMPARE(l.mid(38, 2), nota.uf);
        QCOMPARE(l.mid(40, 2), modelo);
        QVERIFY2(cfops.contains(l.mid(51, 4)), qPrintable(l));
        // The customer's note is a third party's.
        QCOMPARE(l.mid(55, 1), QString(doCliente ? "T" : "P"));
        QCOMPARE(l.mid(125, 1), situacao);
        total += campo(l, 56, 69);
        base += campo(l, 69, 82);
        icms += campo(l, 82, 95);
    }
    QCOMPARE(total, nota.total);
    QCOMPARE(base, nota.base);
    QCOMPARE(icms, nota.icms);

    // Records 51: the IPI, per CFOP.
    qint64 ipi = 0, total51 = 0;
    for (const QString &l : std::as_const(r51)) {
        QCOMPARE(l.mid(43, 6), numero);
        QCOMPARE(l.mid(2, 14), cnpj);
        QCOMPARE(l.mid(16, 14), inscricao);
        QCOMPARE(l.mid(38, 2), nota.uf);
        QCOMPARE(l.mid(30, 8), hoje.toString(QStringLiteral("yyyyMMdd")));
        QCOMPARE(l.mid(125, 1), situacao);
        total51 += campo(l, 53, 66);
        ipi += campo(l, 66, 79);
    }
    QCOMPARE(total51, nota.total);
    QCOMPARE(ipi, nota.ipi);

    // Records 53: the substitution tax, for a note that holds any.
    qint64 baseSt = 0, st = 0;
    for (const QString &l : std::as_const(r53)) {
        QCOMPARE(l.mid(45, 6), numero);
        QCOMPARE(l.mid(2, 14), cnpj);
        QCOMPARE(l.mid(95, 1), situacao);
        baseSt += campo(l, 56, 69);
        st += campo(l, 69, 82);
    }
    QCOMPARE(r53.isEmpty(), nota.st == 0);
    QCOMPARE(baseSt, nota.baseSt);
    QCOMPARE(st, nota.st);

    // Records 54: the item lines, in order.
    QCOMPARE(r54.size(), nota.itens.size());
    for (qsizetype k = 0; k < r54.size(); ++k) {
        const QString &l = r54.at(k);
        const Item &i = nota.itens.at(k);
        QCOMPARE(l.mid(21, 6), numero);
        QCOMPARE(l.mid(2, 14), cnpj);
        QCOMPARE(l.mid(16, 2), modelo);
        QCOMPARE(l.mid(27, 4), i.cfop);
        QCOMPARE(campo(l, 51, 62), i.quantidade);
        QCOMPARE(campo(l, 62, 74), i.valor);
        QCOMPARE(campo(l, 86, 98), i.base);
        QCOMPARE(campo(l, 110, 122), i.ipi);
        QCOMPARE(campo(l, 122, 126), i.aliquota);
    }

    // Records 90: each group's count, and the file's lines.
    QMap<QString, int> conta;
    for (const QString &l : todas)
        ++conta[l.left(2)];
    for (const QString &l : todas) {
        if (!l.startsWith(QLatin1String("90")))
            continue;
        const QString tipo = l.mid(30, 2);
        QCOMPARE(campo(l, 32, 40), qint64(tipo == QLatin1String("99") ? todas.size() : conta.value(tipo)));
    }
}

QTEST_MAIN(TestRoadsSintegra)
#include "tst_roads_sintegra.moc"
