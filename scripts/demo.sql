-- Demo data: one branch in homologation, operators with and without registration problems, products with
-- main and extra bar codes, and one sale recorded locally by the sales system.
INSERT INTO filial (filial_id, nome, cgc, usuario_fp, senha_fp, modo_fp) VALUES
    (1, 'Farmácia São João - Centro', '11.222.333/0001-81', 'farmácia.demo', 'senha-farmacia', 'Z');
INSERT INTO identificacao_servidor VALUES (1, '11222333000181', 'LOJA', NOW(), 'demo');
INSERT INTO usuario (usuario_id, nome, cpf, senha_fp, usuario_fp, status, apagado) VALUES
    (1, 'José da Conceição', '123.456.789-09', 'senha-vendedor', 'vendedor1', 'S', 'N'),
    (2, 'Maria Sem Cadastro', '', '', 'vendedor2', 'S', 'N'),
    (3, 'Antônio Inativo', '98765432100', 'x', 'vendedor3', 'N', 'N'),
    (4, 'Apagado', '98765432100', 'x', 'vendedor4', 'S', 'S');
INSERT INTO produto (produto_id, barras, descricao, qtde_apres, apagado) VALUES
    (1, '7891000000014', 'LOSARTANA POTÁSSICA 50MG 30 COMPRIMIDOS', 30, 'N'),
    (2, '7891000000021', 'CLORIDRATO DE METFORMINA 850MG 30 COMPRIMIDOS', 30, 'N'),
    (3, '7891000000038', 'SALBUTAMOL 100MCG AEROSSOL 200 DOSES', 1, 'N'),
    (4, '7891000000045', 'PRODUTO APAGADO', 10, 'S');
INSERT INTO barras (produto_id, barras, apagado) VALUES (2, '7891000000052', 'N');
INSERT INTO venda_autorizacao_fp (pre_autorizacao, filial_id, produto_id, qtde_autorizada, qtde_apresentacao) VALUES
    ('123.456.789', 1, 1, 2, 30),
    ('123.456.789', 1, 2, 1, 30);
