SELECT ':x', "a\":y", `c:z` -- :w
# :v
/* :u */ ::int, @a:=1, :_ok1 FROM t WHERE a = :p AND b = 'it''s :q'