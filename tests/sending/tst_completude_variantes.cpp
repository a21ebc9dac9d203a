// The completion dialog before a send and its other-type member: one base, each with its own
// steps where they differ. The commercial dialog looks a missing city id up by the city's name
// when it opens and copies the carrier into the carrier of the exit (TRASDA) at F12; the
// other-type dialog derives only the state ids, copies no carrier, takes the chosen carrier's
// own NF-e state and city, empties the carrier's panels when the code is cleared and searches
// the carrier's city from the button beside it. Each case runs both dialogs on a note of the
// demo company 40 (the commercial note 101, the other-type note 4201), driven by keys.

#include <memory>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "Teclado.h"
#include "controls/FocusColor.h"
#include "invoice/TiposComerciais.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/TfmManCn2_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace {

/// The two members of the family: the commercial dialog and the other-type one.
enum class Variante { Comercial, Outras };

const TipoNota &tipoDe(Variante v)
{
    return v == Variante::Comercial ? tipoComercial(VarianteNota::NFe) : tipoOutrasNotas(VarianteNota::NFe);
}

/// The note's row: the commercial note 101 or the other-type note 4201 of company 40.
QString onde(Variante v)
{
    return v == Variante::Comercial ? QStringLiteral(" WHERE CODEMP = 40 AND NRONFS = 101")
                                    : QStringLiteral(" WHERE CODEMP = 40 AND NRONFS = 4201");
}

ChaveNota chaveDe(Variante v)
{
    const TipoNota &t = tipoDe(v);
    QSqlQuery q = Database::exec(QStringLiteral("SELECT * FROM ") + t.tabela + onde(v));
    if (!q.next())
        qFatal("demo note missing");
    return t.chaveDe([&q](const QString &c) { return Database::cleaned(q.value(c)); });
}

void ajusta(Variante v, const QString &atribuicoes, const QVariantMap &valores = {})
{
    Database::exec(QStringLiteral("UPDATE ") + tipoDe(v).tabela + QStringLiteral(" SET ") + atribuicoes + onde(v), valores);
}

/// An integer column: its number, or an empty value when null.
QVariant inteiro(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(v.toInt()); }

QVariant valor(Variante v, const char *coluna)
{
    return Database::cleaned(Database::scalar(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(coluna), tipoDe(v).tabela)
                                              + onde(v)));
}

/// Billing and delivery in São Paulo with their NF-e ids; no carrier, no plate.
void enderecoCompleto(Variante v)
{
    ajusta(v, QStringLiteral(
                  "TEFCLI = 'RUA', ENFCLI = 'DOS PINHEIROS', NRFCLI = '1500', RFFCLI = NULL, BAFCLI = 'PINHEIROS', "
                  "CIFCLI = 'SAO PAULO', UFFCLI = 'SP', CEFCLI = '05422001', ID_FINUFF = 35, ID_FINCIF = 1, "
                  "TENCLI = 'RUA', ENDCLI = 'DOS PINHEIROS', NUMCLI = '1500', REFCLI = NULL, BAICLI = 'PINHEIROS', "
                  "CIDCLI = 'SAO PAULO', UFECLI = 'SP', CEPCLI = '05422001', ID_FINUFE = 35, ID_FINCIE = 1, "
                  "CODTRA = NULL, TRASDA = NULL, NOMTRA = NULL, CGCTRA = NULL, INSTRA = NULL, TENTRA = NULL, "
                  "ENDTRA = NULL, NUMTRA = NULL, REFTRA = NULL, BAITRA = NULL, CIDTRA = NULL, UFETRA = NULL, "
                  "CEPTRA = NULL, ID_TRAUFE = NULL, ID_TRACIE = NULL, PLCTRA = NULL, UFEPLC = NULL"));
}

/// Leaves a box with Tab after typing `texto` over what it held.
void digita(QLineEdit *ed, const QString &texto)
{
    ed->setFocus();
    ed->selectAll();
    QTest::keyClick(ed, Qt::Key_Delete);
    QTest::keyClicks(ed, texto);
    QTest::keyClick(ed, Qt::Key_Tab);
}

} // namespace

Q_DECLARE_METATYPE(Variante)

class TestCompletudeVariantes : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    /// The dialog of the variant on its note, shown (not modal: the test drives it).
    std::unique_ptr<TfmManCn1_NFE> abre(Variante v)
    {
        const TipoNota &t = tipoDe(v);
        std::unique_ptr<TfmManCn1_NFE> d = v == Variante::Comercial
                                               ? std::make_unique<TfmManCn1_NFE>(t, chaveDe(v), nullptr)
                                               : std::make_unique<TfmManCn2_NFE>(t, chaveDe(v), nullptr);
        d->show();
        // A window manager activates it some time after: what is typed waits for it.
        teclado::ativa(d.get());
        return d;
    }

    static void variantes() { QTest::addColumn<Variante>("variante"); }

private slots:
    void init()
    {
        LimpaGlobais();
        m_db = std::make_unique<TestDatabase>(true);
        ContextoAtual().codEmp = 40;
        ContextoAtual().codUsu = 7;
        gDireitos = QStringLiteral("SSSSS");
        // The first carrier has its own NF-e state and city.
        Database::exec(QStringLiteral("UPDATE FinTra SET ID_FINUFE = 35, ID_FINCIE = 2, CIDTRA = 'CAMPINAS', "
                                      "ENDTRA = 'DAS TROPAS', TENTRA = 'AV', NUMTRA = '77' WHERE CODTRA = 1"));
    }
    void cleanup()
    {
        const int pendentes = ModalRunner::pending();
        ModalRunner::clear();
        Respostas::limpa();
        m_db.reset();
        LimpaGlobais();
        QCOMPARE(pendentes, 0);
    }

    // Opening on a billing city whose id is missing: the commercial dialog finds it by the
    // city's name and state; the other-type dialog derives the state id only.
    void cidadePeloNomeAoAbrir_data()
    {
        variantes();
        QTest::addColumn<QVariant>("cidade");
        QTest::newRow("comercial") << Variante::Comercial << QVariant(1);
        QTest::newRow("outros tipos") << Variante::Outras << QVariant();
    }
    void cidadePeloNomeAoAbrir()
    {
        QFETCH(Variante, variante);
        QFETCH(QVariant, cidade);
        enderecoCompleto(variante);
        ajusta(variante, QStringLiteral("ID_FINUFF = NULL, ID_FINCIF = NULL"));
        std::unique_ptr<TfmManCn1_NFE> d = abre(variante);
        QCOMPARE(d->Nota->value(QStringLiteral("ID_FINUFF")).toInt(), 35);
        QCOMPARE(inteiro(d->Nota->value(QStringLiteral("ID_FINCIF"))), cidade);
        QTest::keyClick(d.get(), Qt::Key_Escape);
        QVERIFY(valor(variante, "ID_FINUFF").isNull());
    }

    // F12 with a carrier: the commercial note also names it the carrier of the exit; the
    // other-type note keeps its TRASDA as it was.
    void transportadoraDaSaida_data()
    {
        variantes();
        QTest::addColumn<QVariant>("trasda");
        QTest::newRow("comercial") << Variante::Comercial << QVariant(3);
        QTest::newRow("outros tipos") << Variante::Outras << QVariant();
    }
    void transportadoraDaSaida()
    {
        QFETCH(Variante, variante);
        QFETCH(QVariant, trasda);
        enderecoCompleto(variante);
        ajusta(variante, QStringLiteral("CODTRA = 3, NOMTRA = 'LOGISTICA NORDESTE LTDA'"));
        std::unique_ptr<TfmManCn1_NFE> d = abre(variante);
        QTest::keyClick(d.get(), Qt::Key_F12);
        QCOMPARE(d->Confirmado, QStringLiteral("S"));
        QCOMPARE(valor(variante, "CODTRA").toInt(), 3);
        QCOMPARE(inteiro(valor(variante, "TRASDA")), trasda);
    }

    // A carrier chosen by its code: the other-type dialog takes the carrier's own NF-e state
    // and city (ids and panels) with its texts; the commercial one takes the texts only.
    void transportadoraEscolhida_data()
    {
        variantes();
        QTest::addColumn<int>("uf");
        QTest::addColumn<int>("cidade");
        QTest::addColumn<QString>("painel");
        QTest::newRow("comercial") << Variante::Comercial << 0 << 0 << QString();
        QTest::newRow("outros tipos") << Variante::Outras << 35 << 2 << QStringLiteral("CAMPINAS IBGE: 3509502");
    }
    void transportadoraEscolhida()
    {
        QFETCH(Variante, variante);
        QFETCH(int, uf);
        QFETCH(int, cidade);
        QFETCH(QString, painel);
        enderecoCompleto(variante);
        std::unique_ptr<TfmManCn1_NFE> d = abre(variante);
        digita(d->EdCodTra, QStringLiteral("1"));
        QCOMPARE(d->Nota->value(QStringLiteral("NOMTRA")).toString(), QStringLiteral("TRANSPORTADORA RAPIDO PAULISTA LTDA"));
        QCOMPARE(d->Nota->value(QStringLiteral("CIDTRA")).toString(), QStringLiteral("CAMPINAS"));
        QCOMPARE(d->Nota->value(QStringLiteral("ID_TRAUFE")).toInt(), uf);
        QCOMPARE(d->Nota->value(QStringLiteral("ID_TRACIE")).toInt(), cidade);
        QCOMPARE(d->pnNomCia->text(), painel);
        QTest::keyClick(d.get(), Qt::Key_Escape);
        QVERIFY(valor(variante, "CODTRA").isNull());
    }

    // The carrier code cleared: its texts go, the street number and both ids stay; the
    // other-type dialog also empties the carrier's state and city panels.
    void transportadoraZerada_data()
    {
        variantes();
        QTest::addColumn<bool>("paineisVazios");
        QTest::newRow("comercial") << Variante::Comercial << false;
        QTest::newRow("outros tipos") << Variante::Outras << true;
    }
    void transportadoraZerada()
    {
        QFETCH(Variante, variante);
        QFETCH(bool, paineisVazios);
        enderecoCompleto(variante);
        ajusta(variante, QStringLiteral("CODTRA = 1, NOMTRA = 'TRANSPORTADORA RAPIDO PAULISTA LTDA', ENDTRA = 'DAS TROPAS', "
                                        "NUMTRA = '77', CIDTRA = 'CAMPINAS', UFETRA = 'SP', ID_TRAUFE = 35, ID_TRACIE = 2"));
        std::unique_ptr<TfmManCn1_NFE> d = abre(variante);
        QCOMPARE(d->pnNomCia->text(), QStringLiteral("CAMPINAS IBGE: 3509502"));
        QCOMPARE(d->pnId_TraUfe->text(), QStringLiteral("35"));
        digita(d->EdCodTra, QStringLiteral("0"));
        QCOMPARE(d->Nota->value(QStringLiteral("NOMTRA")).toString(), QString());
        QCOMPARE(d->Nota->value(QStringLiteral("ENDTRA")).toString(), QString());
        QCOMPARE(d->Nota->value(QStringLiteral("NUMTRA")).toString().trimmed(), QStringLiteral("77"));
        QCOMPARE(d->Nota->value(QStringLiteral("ID_TRAUFE")).toInt(), 35);
        QCOMPARE(d->Nota->value(QStringLiteral("ID_TRACIE")).toInt(), 2);
        QCOMPARE(d->pnNomCia->text().isEmpty(), paineisVazios);
        QCOMPARE(d->pnId_TraUfe->text().isEmpty(), paineisVazios);
        QTest::keyClick(d.get(), Qt::Key_Escape);
    }

    // The button beside the carrier's city searches the cities of the carrier's state in the
    // other-type dialog; in the commercial one it does nothing.
    void buscaCidadeDaTransportadora_data()
    {
        variantes();
        QTest::addColumn<bool>("busca");
        QTest::newRow("comercial") << Variante::Comercial << false;
        QTest::newRow("outros tipos") << Variante::Outras << true;
    }
    void buscaCidadeDaTransportadora()
    {
        QFETCH(Variante, variante);
        QFETCH(bool, busca);
        enderecoCompleto(variante);
        ajusta(variante, QStringLiteral("UFETRA = 'SP', ID_TRAUFE = 35"));
        std::unique_ptr<TfmManCn1_NFE> d = abre(variante);
        bool abriu = false;
        if (busca)
            ModalRunner::enqueue([&abriu](QDialog *p) {
                abriu = true;
                p->reject();
            });
        QTest::mouseClick(d->sbTraCie, Qt::LeftButton);
        QCOMPARE(abriu, busca);
        QCOMPARE(ModalRunner::pending(), 0);
        QTest::keyClick(d.get(), Qt::Key_Escape);
    }

    // A carrier chosen that has no NF-e state or city of its own, on a note whose carrier was
    // in São Paulo (Campinas): its state comes from its abbreviation (none when the states'
    // table lacks it); the note's city stays only while the state is the same, so a city of
    // another state never goes into the NF-e under this carrier (F12 then asks for it).
    void transportadoraSemIdsProprios_data()
    {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QVariant>("idUf");
        QTest::addColumn<QVariant>("idCidade");
        QTest::addColumn<QString>("painel");
        QTest::newRow("mesmo estado") << "SP" << QVariant(35) << QVariant(2) << "CAMPINAS IBGE: 3509502";
        QTest::newRow("outro estado") << "RJ" << QVariant(33) << QVariant() << "";
        QTest::newRow("estado fora da tabela") << "RS" << QVariant() << QVariant() << "";
    }
    void transportadoraSemIdsProprios()
    {
        QFETCH(QString, uf);
        QFETCH(QVariant, idUf);
        QFETCH(QVariant, idCidade);
        QFETCH(QString, painel);
        const Variante variante = Variante::Outras;
        enderecoCompleto(variante);
        ajusta(variante, QStringLiteral("CODTRA = 1, NOMTRA = 'TRANSPORTADORA RAPIDO PAULISTA LTDA', ENDTRA = 'DAS TROPAS', "
                                        "CIDTRA = 'CAMPINAS', UFETRA = 'SP', ID_TRAUFE = 35, ID_TRACIE = 2"));
        Database::exec(QStringLiteral("INSERT INTO FinTra (CODTRA, NOMTRA, APETRA, SIGUFE, CIDTRA, ENDTRA, FLGATI) "
                                      "VALUES (9, 'TRANSPORTES SEM CODIGOS LTDA', 'SEM CODIGOS', :uf, 'QUALQUER', "
                                      "'DO COMERCIO', 'Sim')"),
                       {{QStringLiteral("uf"), uf}});
        std::unique_ptr<TfmManCn1_NFE> d = abre(variante);
        digita(d->EdCodTra, QStringLiteral("9"));
        QCOMPARE(d->Nota->value(QStringLiteral("UFETRA")).toString(), uf);
        QCOMPARE(inteiro(d->Nota->value(QStringLiteral("ID_TRAUFE"))), idUf);
        QCOMPARE(inteiro(d->Nota->value(QStringLiteral("ID_TRACIE"))), idCidade);
        QCOMPARE(d->pnNomCia->text(), painel);
        QCOMPARE(d->pnId_TraUfe->text(), idUf.isNull() ? QString() : QString::number(idUf.toInt()));
        QTest::keyClick(d.get(), Qt::Key_Escape);
    }
};

QUARVEL_TEST_MAIN(TestCompletudeVariantes)
#include "tst_completude_variantes.moc"
