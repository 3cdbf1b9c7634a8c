-- The server clock. Tests fix it through clock_override; otherwise it is the wall clock, which
-- moves inside a transaction as SQL Server's getdate() does.
CREATE TABLE public.clock_override (fixed_time timestamp NOT NULL);

-- PL/pgSQL keeps the plan of its query: every order, every stored line and every message header
-- asks the clock.
CREATE FUNCTION public.getdate() RETURNS timestamp
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  RETURN COALESCE((SELECT fixed_time FROM public.clock_override LIMIT 1), clock_timestamp()::timestamp);
END
$$;
