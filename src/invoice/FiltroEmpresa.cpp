#include "invoice/FiltroEmpresa.h"

#include <QLineEdit>
#include <QVariantMap>

#include "app/ContextoLogin.h"
#include "app/Mensagens.h"
#include "platform/db/Database.h"

void ConfereEmpresaDoFiltro(const ContextoLogin &contexto, QLineEdit *codigo, QLineEdit *nome, const QString &coluna)
{
    const QString cod = codigo->text().trimmed();
    if (cod.isEmpty()) {
        nome->clear();
        return;
    }
    // The column is one of the program's own names, never typed text.
    QString sql = QStringLiteral("Select %1 From GerEmp Where GerEmp.CodEmp = :Cod").arg(coluna);
    QVariantMap p{{QStringLiteral("Cod"), cod.toLongLong()}};
    if (contexto.modoRestrito()) {
        if (contexto.seqImp <= 0) {
            sql += QStringLiteral(" and GerEmp.CodFil > 0");
        } else {
            sql += QStringLiteral(" and GerEmp.CodEmp = :SeqImp");
            p.insert(QStringLiteral("SeqImp"), contexto.seqImp);
        }
    }
    const QString texto = Database::cleaned(Database::scalar(sql, p)).toString().trimmed();
    if (texto.isEmpty()) {
        nome->clear();
        ErroNoCampo(QStringLiteral("Empresa Informada não Encontrada."), codigo);
    }
    nome->setText(texto);
}

void MostraNomeDoCodigo(QLineEdit *codigo, QLineEdit *nome, const QString &sql)
{
    const QString cod = codigo->text().trimmed();
    nome->setText(cod.isEmpty() ? QString()
                                : Database::cleaned(Database::scalar(sql, {{QStringLiteral("Cod"), cod.toLongLong()}}))
                                      .toString()
                                      .trimmed());
}
