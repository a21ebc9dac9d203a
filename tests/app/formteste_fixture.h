/*
 * Holds the SQL that creates and fills two small tables and a form class wired to them. The
 * constructor builds queries, then data sources, then the navigator, editors and grid, which
 * nearly all share dsCli and so follow the same current row. FormCreate comes last, when
 * everything it may look for exists.
 */
#pragma once

// A small maintenance form over the table TstCli, for the tests of the base forms and the
// navigators.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QVBoxLayout>

#include "controls/ThDBNavigator.h"
#include "frame/TfmPadrao.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/FieldBinding.h"

// ObsCli is null in every row and NomCli may not be null, so both cases are at hand.
inline const char *kFixtureTstCli = R"(
create table TstCli (CodCli integer not null primary key, NomCli varchar(40) not null, UfCli char(2),
                     ObsCli varchar(200));
insert into TstCli values (1, 'ALFA', 'SP', null);
insert into TstCli values (2, 'BETA', 'RJ', null);
insert into TstCli values (3, 'GAMA', 'MG', null);
create table TstAux (CodAux integer not null primary key, NomAux varchar(20));
insert into TstAux values (1, 'UM');
)";

class TfmTstCli : public TfmPadrao
{
public:
    explicit TfmTstCli(QWidget *parent = nullptr, bool criar = true) : TfmPadrao(parent)
    {
        setObjectName("fmTstCli");
        // The columns here, in the insert and in the update must stay in step, since parameters
        // are named after them.
        quCli = new Query(this, "quCli");
        quCli->setSql("select CodCli, NomCli, UfCli, ObsCli from TstCli order by CodCli");
        quCli->setCachedUpdates(true);
        quCli->setInsertSql("insert into TstCli (CodCli, NomCli, UfCli, ObsCli)\nvalues (:CODCLI, :NOMCLI, :UFCLI, :OBSCLI)");
        // The row is found by OLD_CODCLI because CodCli is itself being set: changing key 1 to 5
        // must still find row 1.
        quCli->setModifySql("update TstCli set\n  CodCli = :CODCLI,\n  NomCli = :NOMCLI,\n  UfCli = :UFCLI,\n"
                            "  ObsCli = :OBSCLI\nwhere\n  CodCli = :OLD_CODCLI");
        quCli->setDeleteSql("delete from TstCli\nwhere\n  CodCli = :OLD_CODCLI");
        // The one label set here, so NOMCLI is shown as "Nome" while other columns get none.
        quCli->field("NOMCLI").setDisplayLabel("Nome");
        quSql = new Query(this, "QuSql");
        quSql->setSql("select * from TstAux");
        quTag99 = new Query(this, "quTag99");
        quTag99->setSql("select * from TstAux");
        quTag99->setTag(99);
        quAux = new Query(this, "quAux");
        quAux->setSql("select * from TstAux");
        // Left without SQL on purpose of contrast with the queries above; opening it needs a
        // statement first.
        quVazio = new Query(this, "quVazio");
        dsCli = new DataSource(this, quCli, "dsCli");
        dsAux = new DataSource(this, quAux, "dsAux");

        auto *lay = new QVBoxLayout(this);
        nav = new ThDBNavigator(this);
        nav->setObjectName("nav");
        nav->setDataSource(dsCli);
        lay->addWidget(nav);
        EdCodCli = edit("EdCodCli", "CODCLI", lay);
        EdNomCli = edit("EdNomCli", "NOMCLI", lay);
        EdUfCli = new QComboBox(this);
        EdUfCli->setObjectName("EdUfCli");
        EdUfCli->addItems({"", "MG", "RJ", "SP"});
        bindField(EdUfCli, dsCli, "UFCLI");
        lay->addWidget(EdUfCli);
        EdObsCli = new QPlainTextEdit(this);
        EdObsCli->setObjectName("EdObsCli");
        bindField(EdObsCli, dsCli, "OBSCLI");
        lay->addWidget(EdObsCli);
        // Not bound to any field, unlike the other line edits.
        EdPsq = new QLineEdit(this);
        EdPsq->setObjectName("EdPsq");
        lay->addWidget(EdPsq);
        EdAux = edit("EdAux", "NOMAUX", lay, dsAux);
        grCli = new DbGrid(this);
        grCli->setObjectName("grCli");
        grCli->setDataSource(dsCli);
        lay->addWidget(grCli);
        // Counts calls in impressoes instead of printing, so a test can check the number.
        nav->OnImprime = [this](QObject *) { ++impressoes; };
        // With criar false FormCreate is not run here, leaving room to change the form before
        // calling it.
        if (criar)
            FormCreate();
    }

    QLineEdit *edit(const QString &nome, const QString &campo, QVBoxLayout *lay, DataSource *ds = nullptr)
    {
        auto *ed = new QLineEdit(this);
        ed->setObjectName(nome);
        // Without ds the editor is bound to dsCli, which must therefore exist before the first
        // call.
        bindField(ed, ds ? ds : dsCli, campo);
        lay->addWidget(ed);
        return ed;
    }

    Query *quCli, *quSql, *quTag99, *quAux, *quVazio;
    DataSource *dsCli, *dsAux;
    ThDBNavigator *nav;
    QLineEdit *EdCodCli, *EdNomCli, *EdPsq, *EdAux;
    QComboBox *EdUfCli;
    QPlainTextEdit *EdObsCli;
    DbGrid *grCli;
    int impressoes = 0;
};
