-- Who may do what in a shop's shared programming record on PostgreSQL.
--
-- `pocwriter-cli record setup` runs this, as the shop's administrator, in the
-- transaction that makes or upgrades the tables, with :"owner_role" and
-- :"station_role" the roles it was given. The same file can be read here, or
-- run by psql on a record whose tables are at the program's version:
--
--   psql -v owner_role=pocwriter_owner -v station_role=pocwriter_station \
--        -v ON_ERROR_STOP=1 -1 -f record_rights.sql pocwriter
--
-- The tables and the functions below belong to the owner role, which no
-- station uses. A station's role reads the record and adds entries; it
-- changes claims and rows only through the functions, as the program does:
-- one account or one row at a time, by the token of the claim it changes,
-- with the states the program knows. It changes or deletes no entry (the
-- history is the shop's), and changes no table.

ALTER TABLE pw_schema OWNER TO :"owner_role";
ALTER TABLE pw_entries OWNER TO :"owner_role";
ALTER TABLE pw_claims OWNER TO :"owner_role";
ALTER TABLE pw_rows OWNER TO :"owner_role";
ALTER TABLE pw_keys OWNER TO :"owner_role";

REVOKE ALL ON pw_schema, pw_entries, pw_claims, pw_rows, pw_keys FROM PUBLIC;
REVOKE ALL ON pw_schema, pw_entries, pw_claims, pw_rows, pw_keys FROM :"station_role";
GRANT SELECT ON pw_schema, pw_entries, pw_claims, pw_rows, pw_keys TO :"station_role";
-- Added, never changed: the id is the record's to give.
GRANT INSERT (time, station, os_user, port, usb_vendor, usb_product, serial_number, location, page, kind,
              outcome, message, account, field_values, secrets, order_id, order_row, label)
  ON pw_entries TO :"station_role";

-- An account goes to a radio: only while free, or whoever held it (the
-- radio's own read shows it, or the dealer said --allow-reuse). The claim
-- stays: nothing here deletes an account that is held.
CREATE OR REPLACE FUNCTION pw_claim(p_account text, p_station text, p_port text, p_usb_vendor text,
    p_usb_product text, p_serial_number text, p_location text, p_time text, p_token text, p_state text,
    p_pid bigint, p_reassign boolean)
  RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF p_account = '' OR p_token = '' OR p_state NOT IN ('pending', 'verified') THEN
    RAISE EXCEPTION 'pocwriter: no such claim' USING ERRCODE = 'check_violation';
  END IF;
  IF p_reassign THEN
    INSERT INTO pw_claims (account, station, port, usb_vendor, usb_product, serial_number, location, time, token,
                           state, pid)
      VALUES (p_account, p_station, p_port, p_usb_vendor, p_usb_product, p_serial_number, p_location, p_time,
              p_token, p_state, p_pid)
      ON CONFLICT (account) DO UPDATE SET station = excluded.station, port = excluded.port,
        usb_vendor = excluded.usb_vendor, usb_product = excluded.usb_product,
        serial_number = excluded.serial_number, location = excluded.location, time = excluded.time,
        token = excluded.token, state = excluded.state, pid = excluded.pid;
    RETURN true;
  END IF;
  INSERT INTO pw_claims (account, station, port, usb_vendor, usb_product, serial_number, location, time, token,
                         state, pid)
    VALUES (p_account, p_station, p_port, p_usb_vendor, p_usb_product, p_serial_number, p_location, p_time,
            p_token, p_state, p_pid)
    ON CONFLICT (account) DO NOTHING;
  RETURN FOUND;
END
$$;
ALTER FUNCTION pw_claim OWNER TO :"owner_role";

-- A claim replaced only while the claim `p_holder_token` still holds the account.
CREATE OR REPLACE FUNCTION pw_take_over_claim(p_account text, p_station text, p_port text, p_usb_vendor text,
    p_usb_product text, p_serial_number text, p_location text, p_time text, p_token text, p_state text,
    p_pid bigint, p_holder_token text)
  RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF p_token = '' OR p_state NOT IN ('pending', 'verified') THEN
    RAISE EXCEPTION 'pocwriter: no such claim' USING ERRCODE = 'check_violation';
  END IF;
  UPDATE pw_claims SET station = p_station, port = p_port, usb_vendor = p_usb_vendor, usb_product = p_usb_product,
         serial_number = p_serial_number, location = p_location, time = p_time, token = p_token,
         state = p_state, pid = p_pid
   WHERE account = p_account AND token = p_holder_token;
  RETURN FOUND;
END
$$;
ALTER FUNCTION pw_take_over_claim OWNER TO :"owner_role";

-- A pending claim becomes the radio's: a read-back proved it.
CREATE OR REPLACE FUNCTION pw_confirm_claim(p_account text, p_token text)
  RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  UPDATE pw_claims SET state = 'verified' WHERE account = p_account AND token = p_token;
  RETURN FOUND;
END
$$;
ALTER FUNCTION pw_confirm_claim OWNER TO :"owner_role";

-- One account given up by the token of its claim (a write that sent
-- nothing, a radio that holds another account now, the dealer's release).
CREATE OR REPLACE FUNCTION pw_release_claim(p_account text, p_token text)
  RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  DELETE FROM pw_claims WHERE account = p_account AND token = p_token;
  RETURN FOUND;
END
$$;
ALTER FUNCTION pw_release_claim OWNER TO :"owner_role";

-- A row of an order taken when no station holds it.
CREATE OR REPLACE FUNCTION pw_take_row(p_order text, p_row integer, p_account text, p_hold text, p_pages text,
    p_station text, p_port text, p_pid bigint, p_token text, p_label text, p_time text)
  RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF p_order = '' OR p_row < 1 OR p_token = '' OR p_hold NOT IN ('writing', 'pending', 'partial', 'verified') THEN
    RAISE EXCEPTION 'pocwriter: no such row' USING ERRCODE = 'check_violation';
  END IF;
  INSERT INTO pw_rows (order_id, row_number, account, hold, pages, station, port, pid, token, label, time)
    VALUES (p_order, p_row, p_account, p_hold, p_pages, p_station, p_port, p_pid, p_token, p_label, p_time)
    ON CONFLICT (order_id, row_number) DO NOTHING;
  RETURN FOUND;
END
$$;
ALTER FUNCTION pw_take_row OWNER TO :"owner_role";

-- A row's claim replaced only while the claim `p_holder_token` still holds it.
CREATE OR REPLACE FUNCTION pw_update_row(p_order text, p_row integer, p_account text, p_hold text, p_pages text,
    p_station text, p_port text, p_pid bigint, p_token text, p_label text, p_time text, p_holder_token text)
  RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF p_token = '' OR p_hold NOT IN ('writing', 'pending', 'partial', 'verified') THEN
    RAISE EXCEPTION 'pocwriter: no such row' USING ERRCODE = 'check_violation';
  END IF;
  UPDATE pw_rows SET account = p_account, hold = p_hold, pages = p_pages, station = p_station, port = p_port,
         pid = p_pid, token = p_token, label = p_label, time = p_time
   WHERE order_id = p_order AND row_number = p_row AND token = p_holder_token;
  RETURN FOUND;
END
$$;
ALTER FUNCTION pw_update_row OWNER TO :"owner_role";

-- A row freed by the token of its claim.
CREATE OR REPLACE FUNCTION pw_release_row(p_order text, p_row integer, p_holder_token text)
  RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  DELETE FROM pw_rows WHERE order_id = p_order AND row_number = p_row AND token = p_holder_token;
  RETURN FOUND;
END
$$;
ALTER FUNCTION pw_release_row OWNER TO :"owner_role";

-- Functions are anyone's to call until said otherwise.
REVOKE ALL ON FUNCTION pw_claim, pw_take_over_claim, pw_confirm_claim, pw_release_claim, pw_take_row,
                       pw_update_row, pw_release_row FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pw_claim, pw_take_over_claim, pw_confirm_claim, pw_release_claim, pw_take_row,
                          pw_update_row, pw_release_row TO :"station_role";
