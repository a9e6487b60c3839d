"""Spell details: name|school|components|casting time|range|target, effect or area|duration|save|SR|summary.
Short codes: range C close, M medium, L long, T touch, P personal; time a standard action, r 1 round,
f full-round action; save and SR codes expand in spells.py."""

TEXT = r"""
Acid Arrow|Conjuration (Creation) [Acid]|V, S, M, F|a|L|One arrow of acid|1 round + 1 round/3 levels|N|N|Ranged touch: 2d4 acid a round.
Acid Splash|Conjuration (Creation) [Acid]|V, S|a|C|One missile of acid|Instantaneous|N|N|Ranged touch: 1d3 acid.
Aid|Enchantment (Compulsion) [Mind-Affecting]|V, S, DF|a|T|Living creature touched|1 min./level|N|Yh|+1 on attacks and saves against fear, 1d8 + level temporary hp.
Alarm|Abjuration|V, S, F/DF|a|C|20-ft.-radius emanation|2 hours/level (D)|N|N|Warns of creatures entering a warded area.
Align Weapon|Transmutation|V, S, DF|a|T|Weapon touched or fifty projectiles|1 min./level|Wh|Yh|Weapon counts as good, evil, lawful or chaotic.
Alter Self|Transmutation|V, S|a|P|You|10 min./level (D)|N|N|Take the form of a similar creature.
Animal Messenger|Enchantment (Compulsion) [Mind-Affecting]|V, S, M|a|C|One Tiny animal|One day/level|N|Y|Sends a small animal to a place with a message.
Animal Trance|Enchantment (Compulsion) [Mind-Affecting, Sonic]|V, S|a|C|Animals or magical beasts with Int 1 or 2|Concentration|Wn|Y|Fascinates 2d6 HD of animals.
Animate Dead|Necromancy [Evil]|V, S, M|a|T|One or more corpses touched|Instantaneous|N|N|Raises skeletons or zombies that obey you.
Animate Rope|Transmutation|V, S|a|M|One rope-like object|1 round/level|N|N|Makes a rope move and entangle on command.
Arcane Lock|Abjuration|V, S, M|a|T|Door, chest or portal touched|Permanent|N|N|Magically locks a door or chest.
Arcane Mark|Universal|V, S|a|0 ft.|One personal rune or mark|Permanent|N|N|Inscribes a personal rune, visible or not.
Arcane Sight|Divination|V, S|a|P|You|1 min./level (D)|N|N|Sees magic auras and learns their strength.
Augury|Divination|V, S, M, F|r|P|You|Instantaneous|N|N|Learns whether an action will be good or bad.
Bane|Enchantment (Compulsion) [Fear, Mind-Affecting]|V, S, DF|a|50 ft.|All enemies within 50 ft.|1 min./level|Wn|Y|Enemies take -1 on attacks and saves against fear.
Barkskin|Transmutation|V, S, DF|a|T|Living creature touched|10 min./level|N|Yh|+2 or more enhancement to natural armour.
Bear's Endurance|Transmutation|V, S, DF|a|T|Creature touched|1 min./level|Wh|Y|+4 to Constitution.
Bestow Curse|Necromancy|V, S|a|T|Creature touched|Permanent|Wn|Y|-6 to an ability, -4 on rolls, or loses actions.
Bless|Enchantment (Compulsion) [Mind-Affecting]|V, S, DF|a|50 ft.|You and allies within 50 ft.|1 min./level|N|Yh|Allies get +1 on attacks and saves against fear.
Bless Water|Transmutation [Good]|V, S, M|1 minute|T|Flask of water touched|Instantaneous|Wo|Yo|Makes holy water.
Bless Weapon|Transmutation|V, S|a|T|Weapon touched|1 min./level|N|N|Weapon strikes true against evil foes.
Blindness/Deafness|Necromancy|V|a|M|One living creature|Permanent (D)|Fn|Y|Makes a creature blind or deaf.
Blink|Transmutation|V, S|a|P|You|1 round/level (D)|N|N|You blink in and out of the Ethereal Plane.
Blur|Illusion (Glamer)|V|a|T|Creature touched|1 min./level (D)|Wh|Yh|Attacks miss the subject 20% of the time.
Bull's Strength|Transmutation|V, S, M/DF|a|T|Creature touched|1 min./level|Wh|Yh|+4 to Strength.
Burning Hands|Evocation [Fire]|V, S|a|15 ft.|Cone-shaped burst|Instantaneous|Rh|Y|1d4 fire damage per level (max 5d4).
Call Lightning|Evocation [Electricity]|V, S|r|M|One or more 30-ft.-long vertical lines of lightning|1 min./level|Rh|Y|Calls down 3d6 lightning bolts from the sky.
Calm Animals|Enchantment (Compulsion) [Mind-Affecting]|V, S|a|C|Animals within 30 ft. of each other|1 min./level|Wn|Y|Calms 2d4 + level HD of animals.
Calm Emotions|Enchantment (Compulsion) [Mind-Affecting]|V, S, DF|a|M|Creatures in a 20-ft.-radius spread|Concentration, up to 1 round/level (D)|Wn|Y|Calms creatures and negates emotion effects.
Cat's Grace|Transmutation|V, S, M|a|T|Creature touched|1 min./level|Wh|Y|+4 to Dexterity.
Cause Fear|Necromancy [Fear, Mind-Affecting]|V, S|a|C|One living creature with 5 or fewer HD|1d4 rounds or 1 round|Wp|Y|One creature of 5 HD or less flees for 1d4 rounds.
Charm Animal|Enchantment (Charm) [Mind-Affecting]|V, S|a|C|One animal|1 hour/level|Wn|Y|Makes one animal your friend.
Charm Monster|Enchantment (Charm) [Mind-Affecting]|V, S|a|C|One living creature|One day/level|Wn|Y|Makes a monster believe it is your ally.
Charm Person|Enchantment (Charm) [Mind-Affecting]|V, S|a|C|One humanoid creature|1 hour/level|Wn|Y|Makes one person your friend.
Chill Metal|Transmutation [Cold]|V, S, DF|a|C|Metal of one creature per two levels|7 rounds|Wn|Y|Cold metal damages those who touch it.
Chill Touch|Necromancy|V, S|a|T|Creature or creatures touched (up to one/level)|Instantaneous|Fp|Y|One touch a level deals 1d6 and may drain 1 Str.
Clairaudience/Clairvoyance|Divination (Scrying)|V, S, F/DF|10 minutes|L|Magical sensor|1 min./level (D)|N|N|Hear or see at a distance.
Color Spray|Illusion (Pattern) [Mind-Affecting]|V, S, M|a|15 ft.|Cone-shaped burst|Instantaneous|Wn|Y|Knocks out, blinds or stuns weak creatures.
Command|Enchantment (Compulsion) [Language-Dependent, Mind-Affecting]|V|a|C|One living creature|1 round|Wn|Y|One target obeys a one-word command for a round.
Command Plants|Transmutation|V|a|C|Up to 2 HD/level of plant creatures|One day/level|Wn|Y|Sway the actions of plant creatures.
Command Undead|Necromancy|V, S, M|a|C|One undead creature|One day/level|Wn|Y|Undead creature obeys your commands.
Comprehend Languages|Divination|V, S, M/DF|a|P|You|10 min./level|N|N|You understand all spoken and written languages.
Confusion|Enchantment (Compulsion) [Mind-Affecting]|V, S, M/DF|a|M|All creatures in a 15-ft. radius burst|1 round/level|Wn|Y|Subjects behave oddly for 1 round/level.
Consecrate|Evocation [Good]|V, S, M, DF|a|C|20-ft.-radius emanation|2 hours/level|N|N|Fills an area with positive energy, weakening undead.
Contagion|Necromancy [Evil]|V, S|a|T|Living creature touched|Instantaneous|Fn|Y|Infects the subject with a chosen disease.
Continual Flame|Evocation [Light]|V, S, M|a|T|Object touched|Permanent|N|N|Makes a permanent, heatless torch.
Create Food and Water|Conjuration (Creation)|V, S|10 minutes|C|Food and water to sustain three humans or one horse/level for 24 hours|24 hours|N|N|Feeds three humans (or one horse) a level.
Create Water|Conjuration (Creation) [Water]|V, S|a|C|Up to 2 gallons of water/level|Instantaneous|N|N|Creates 2 gallons a level of pure water.
Crushing Despair|Enchantment (Compulsion) [Mind-Affecting]|V, S, M|a|30 ft.|Cone-shaped burst|1 min./level|Wn|Y|Subjects take -2 on attacks, damage, saves and checks.
Cure Light Wounds|Conjuration (Healing)|V, S|a|T|Creature touched|Instantaneous|Whalf|Yh|Cures 1d8 + 1/level (max +5).
Cure Minor Wounds|Conjuration (Healing)|V, S|a|T|Creature touched|Instantaneous|Whalf|Yh|Cures 1 point of damage.
Cure Moderate Wounds|Conjuration (Healing)|V, S|a|T|Creature touched|Instantaneous|Whalf|Yh|Cures 2d8 + 1/level (max +10).
Cure Serious Wounds|Conjuration (Healing)|V, S|a|T|Creature touched|Instantaneous|Whalf|Yh|Cures 3d8 + 1/level (max +15).
Curse Water|Necromancy [Evil]|V, S, M|1 minute|T|Flask of water touched|Instantaneous|Wo|Yo|Makes unholy water.
Dancing Lights|Evocation [Light]|V, S|a|M|Up to four lights|1 minute (D)|N|N|Creates torches or other lights.
Darkness|Evocation [Darkness]|V, M/DF|a|T|Object touched|10 min./level (D)|N|N|20-ft. radius of supernatural shadow.
Darkvision|Transmutation|V, S, M|a|T|Creature touched|1 hour/level|Wh|Yh|See 60 ft. in total darkness.
Daylight|Evocation [Light]|V, S|a|T|Object touched|10 min./level (D)|N|N|60-ft. radius of bright light.
Daze|Enchantment (Compulsion) [Mind-Affecting]|V, S, M|a|C|One humanoid creature of 4 HD or less|1 round|Wn|Y|A humanoid of 4 HD or less loses its next action.
Daze Monster|Enchantment (Compulsion) [Mind-Affecting]|V, S, M|a|M|One living creature of 6 HD or less|1 round|Wn|Y|A living creature of 6 HD or less loses its next action.
Death Knell|Necromancy [Death, Evil]|V, S|a|T|Living creature touched|Instantaneous/10 min. per HD of subject|Wn|Y|Kills a dying creature; you gain 1d8 temporary hp, +2 Str and +1 level.
Deathwatch|Necromancy|V, S|a|30 ft.|Cone-shaped emanation|10 min./level|N|N|Reveals how near death subjects within 30 ft. are.
Deep Slumber|Enchantment (Compulsion) [Mind-Affecting]|V, S, M|r|C|One or more living creatures within a 10-ft.-radius burst|1 min./level|Wn|Y|Puts 10 HD of creatures to sleep.
Deeper Darkness|Evocation [Darkness]|V, M/DF|a|T|Object touched|One day/level (D)|N|N|Object sheds supernatural shadow in a 60-ft. radius.
Delay Poison|Conjuration (Healing)|V, S, DF|a|T|Creature touched|1 hour/level|Fnh|Yh|Stops poison from harming the subject for 1 hour/level.
Desecrate|Evocation [Evil]|V, S, M, DF|a|C|20-ft.-radius emanation|2 hours/level|N|Y|Fills an area with negative energy, making undead stronger.
Detect Animals or Plants|Divination|V, S|a|L|Cone-shaped emanation|Concentration, up to 10 min./level (D)|N|N|Detects kinds of animals or plants.
Detect Magic|Divination|V, S|a|60 ft.|Cone-shaped emanation|Concentration, up to 1 min./level (D)|N|N|Detects spells and magic items within 60 ft.
Detect Poison|Divination|V, S|a|C|One creature, one object, or a 5-ft. cube|Instantaneous|N|N|Detects poison in one creature or object.
Detect Secret Doors|Divination|V, S|a|60 ft.|Cone-shaped emanation|Concentration, up to 1 min./level (D)|N|N|Reveals hidden doors within 60 ft.
Detect Snares and Pits|Divination|V, S|a|60 ft.|Cone-shaped emanation|Concentration, up to 10 min./level (D)|N|N|Reveals natural or primitive traps.
Detect Thoughts|Divination [Mind-Affecting]|V, S, F/DF|a|60 ft.|Cone-shaped emanation|Concentration, up to 1 min./level (D)|Wn|N|Allows listening to surface thoughts.
Detect Undead|Divination|V, S, M/DF|a|60 ft.|Cone-shaped emanation|Concentration, up to 1 min./level (D)|N|N|Reveals undead within 60 ft.
Diminish Plants|Transmutation|V, S, DF|a|See text|See text|Instantaneous|N|N|Reduces the size or blights the growth of normal plants.
Discern Lies|Divination|V, S, DF|a|C|One creature/level, no two of which can be more than 30 ft. apart|Concentration, up to 1 round/level|Wn|N|Reveals deliberate falsehoods.
Disguise Self|Illusion (Glamer)|V, S|a|P|You|10 min./level (D)|N|N|Changes your appearance.
Dispel Magic|Abjuration|V, S|a|M|One spellcaster, creature, or object; or a 20-ft.-radius burst|Instantaneous|N|N|Cancels magical spells and effects.
Displacement|Illusion (Glamer)|V, M|a|T|Creature touched|1 round/level (D)|Wh|Yh|Attacks miss the subject 50% of the time.
Disrupt Undead|Necromancy|V, S|a|C|Ray|Instantaneous|N|Y|Deals 1d6 damage to one undead.
Divine Favor|Evocation|V, S, DF|a|P|You|1 minute|N|N|You gain +1 per three levels on attack and damage rolls.
Dominate Animal|Enchantment (Compulsion) [Mind-Affecting]|V, S|r|C|One animal|1 round/level|Wn|Y|Subject animal obeys silent mental commands.
Doom|Necromancy [Fear, Mind-Affecting]|V, S, DF|a|M|One living creature|1 min./level|Wn|Y|One subject takes -2 on attacks, damage, saves and checks.
Eagle's Splendor|Transmutation|V, S, M/DF|a|T|Creature touched|1 min./level|Wh|Y|+4 to Charisma.
Endure Elements|Abjuration|V, S|a|T|Creature touched|24 hours|Wh|Yh|Exist comfortably in hot or cold environments.
Enlarge Person|Transmutation|V, S, M|r|C|One humanoid creature|1 min./level (D)|Fn|Y|Humanoid creature doubles in size.
Entangle|Transmutation|V, S, DF|a|L|Plants in a 40-ft.-radius spread|1 min./level (D)|Rp|N|Plants entangle everyone in a 40-ft.-radius circle.
Enthrall|Enchantment (Charm) [Language Dependent, Mind-Affecting, Sonic]|V, S|r|M|Any number of creatures|1 hour or less|Wn|Y|Captivates all within 100 ft. + 10 ft./level.
Entropic Shield|Abjuration|V, S|a|P|You|1 min./level (D)|N|N|Ranged attacks against you have a 20% miss chance.
Erase|Transmutation|V, S|a|C|One scroll or two pages|Instantaneous|N|N|Mundane or magical writing vanishes.
Expeditious Retreat|Transmutation|V, S|a|P|You|1 min./level (D)|N|N|Your base land speed increases by 30 ft.
Explosive Runes|Abjuration [Force]|V, S|a|T|One touched object weighing no more than 10 lb.|Permanent until discharged (D)|Rh|Y|Deals 6d6 damage when read.
Faerie Fire|Evocation [Light]|V, S, DF|a|L|Creatures and objects within a 5-ft.-radius burst|1 min./level (D)|N|Y|Outlines subjects, cancelling blur, concealment and the like.
False Life|Necromancy|V, S, M|a|P|You|1 hour/level or until discharged|N|N|Gain 1d10 + 1/level (max +10) temporary hp.
Fear|Necromancy [Fear, Mind-Affecting]|V, S, M|a|30 ft.|Cone-shaped burst|1 round/level or 1 round|Wp|Y|Subjects within the cone flee for 1 round/level.
Feather Fall|Transmutation|V|Free action|C|One Medium or smaller freefalling object or creature/level|Until landing or 1 round/level|Wn|Yo|Objects or creatures fall slowly.
Find Traps|Divination|V, S|a|P|You|1 min./level|N|N|Notice traps as a rogue does.
Fire Trap|Abjuration [Fire]|V, S, M|10 minutes|T|Object touched|Permanent until discharged (D)|Rh|Y|Opened object deals 1d4 + 1/level damage.
Fireball|Evocation [Fire]|V, S, M|a|L|20-ft.-radius spread|Instantaneous|Rh|Y|1d6 fire damage per level (max 10d6) in a burst.
Flame Arrow|Transmutation [Fire]|V, S, M|a|C|Fifty projectiles, all in contact with each other|10 min./level|N|N|Arrows deal +1d6 fire damage.
Flame Blade|Evocation [Fire]|V, S, DF|a|0 ft.|Sword-like beam|1 min./level (D)|N|Y|Touch attack deals 1d8 + 1/two levels fire damage.
Flaming Sphere|Evocation [Fire]|V, S, M|a|M|5-ft.-diameter sphere|1 round/level|Rn|Y|Creates a rolling ball of fire, 2d6 damage, lasts 1 round/level.
Flare|Evocation [Light]|V|a|C|Burst of light|Instantaneous|Fn|Y|Dazzles one creature (-1 on attack rolls).
Floating Disk|Evocation [Force]|V, S, M|a|C|3-ft.-diameter disk of force|1 hour/level|N|N|Creates a 3-ft.-diameter horizontal disk that holds 100 lb./level.
Fly|Transmutation|V, S, F/DF|a|T|Creature touched|1 min./level|Wh|Yh|Subject flies at speed of 60 ft.
Fog Cloud|Conjuration (Creation)|V, S|a|M|Fog spreads in 20-ft. radius, 20 ft. high|10 min./level|N|N|Fog obscures vision.
Fox's Cunning|Transmutation|V, S, M/DF|a|T|Creature touched|1 min./level|Wh|Y|+4 to Intelligence.
Gaseous Form|Transmutation|S, M/DF|a|T|Willing corporeal creature touched|2 min./level (D)|N|N|Subject becomes insubstantial and can fly slowly.
Gentle Repose|Necromancy|V, S, M/DF|a|T|Corpse touched|One day/level|Wn|Y|Preserves one corpse.
Ghost Sound|Illusion (Figment)|V, S, M|a|C|Illusory sounds|1 round/level (D)|Wd|N|Figment sounds.
Ghoul Touch|Necromancy|V, S, M|a|T|Living humanoid touched|1d6+2 rounds|Fn|Y|Paralyses one subject, which sickens those nearby.
Glibness|Transmutation|S|a|P|You|10 min./level (D)|N|N|You gain +30 bonus on Bluff checks, and your lies can escape magical discernment.
Glitterdust|Conjuration (Creation)|V, S, M|a|M|Creatures and objects within 10-ft.-radius spread|1 round/level|Wn|N|Blinds creatures, outlines invisible creatures.
Glyph of Warding|Abjuration|V, S, M|10 minutes|T|Object touched or up to 5 sq. ft./level|Permanent until discharged (D)|Rh|Y|Inscription harms those who pass it.
Good Hope|Enchantment (Compulsion) [Mind-Affecting]|V, S|a|M|One living creature/level, no two of which may be more than 30 ft. apart|1 min./level|Wh|Yh|Subjects gain +2 on attack rolls, damage rolls, saves and checks.
Goodberry|Transmutation|V, S, DF|a|T|2d4 fresh berries touched|One day/level|N|N|2d4 berries each cure 1 hp (max 8 hp/24 hours).
Grease|Conjuration (Creation)|V, S, M|a|C|One object or a 10-ft. square|1 round/level (D)|Rn|N|Makes a 10-ft. square or one object slippery.
Greater Magic Fang|Transmutation|V, S, DF|a|C|One living creature|1 hour/level|Wh|Yh|One natural weapon of subject creature gets +1/four levels on attack and damage rolls (max +5).
Greater Magic Weapon|Transmutation|V, S, M/DF|a|C|One weapon or fifty projectiles|1 hour/level|Wh|Yh|+1 bonus/four levels (max +5).
Guidance|Divination|V, S|a|T|Creature touched|1 minute or until discharged|Wh|Y|+1 on one attack roll, saving throw or skill check.
Gust of Wind|Evocation [Air]|V, S|a|60 ft.|Line-shaped gust of severe wind|1 round|Fn|Y|Blows away or knocks down smaller creatures.
Halt Undead|Necromancy|V, S, M|a|M|Up to three undead creatures, no two of which can be more than 30 ft. apart|1 round/level|Wn|Y|Immobilises undead for 1 round/level.
Haste|Transmutation|V, S, M|a|C|One creature/level, no two of which can be more than 30 ft. apart|1 round/level|Fnh|Yh|One creature/level moves faster, +1 on attack rolls, AC and Reflex saves.
Heal Mount|Conjuration (Healing)|V, S|a|T|Your mount touched|Instantaneous|Wh|Yh|As heal on warhorse or other special mount.
Heat Metal|Transmutation [Fire]|V, S, DF|a|C|Metal equipment of one creature per two levels|7 rounds|Wn|Y|Makes metal so hot it damages those who touch it.
Helping Hand|Evocation|V, S, DF|a|5 miles|Ghostly hand|1 hour/level|N|N|Ghostly hand leads subject to you.
Heroism|Enchantment (Compulsion) [Mind-Affecting]|V, S|a|T|Creature touched|10 min./level|Wh|Yh|Gives +2 on attack rolls, saves and skill checks.
Hide from Animals|Abjuration|S, DF|a|T|One creature touched/level|10 min./level (D)|Wh|Y|Animals can't perceive one subject/level.
Hide from Undead|Abjuration|S, DF|a|T|One touched creature/level|10 min./level (D)|Wh|Y|Undead can't perceive one subject/level.
Hideous Laughter|Enchantment (Compulsion) [Mind-Affecting]|V, S, M|a|C|One creature|1 round/level|Wn|Y|Subject loses actions for 1 round/level.
Hold Animal|Enchantment (Compulsion) [Mind-Affecting]|V, S|a|M|One animal|1 round/level (D)|Wn|Y|Paralyses one animal for 1 round/level.
Hold Person|Enchantment (Compulsion) [Mind-Affecting]|V, S, F/DF|a|M|One humanoid creature|1 round/level (D)|Wn|Y|Paralyses one humanoid for 1 round/level.
Hold Portal|Abjuration|V|a|M|One portal, up to 20 sq. ft./level|1 min./level (D)|N|N|Holds a door shut.
Hypnotic Pattern|Illusion (Pattern) [Mind-Affecting]|V (Brd only), S, M|a|M|Colourful lights in a 10-ft.-radius spread|Concentration + 2 rounds|Wn|Y|Fascinates 2d4 + level HD of creatures.
Hypnotism|Enchantment (Compulsion) [Mind-Affecting]|V, S|r|C|Several creatures, no two of which may be more than 30 ft. apart|2d4 rounds (D)|Wn|Y|Fascinates 2d4 HD of creatures.
Identify|Divination|V, S, M/DF|1 hour|T|One touched object|Instantaneous|N|N|Determines properties of a magic item.
Illusory Script|Illusion (Phantasm) [Mind-Affecting]|V, S, M|1 minute or longer|T|One touched object weighing no more than 10 lb.|One day/level (D)|Wn|Y|Only the intended reader can decipher the writing.
Inflict Light Wounds|Necromancy|V, S|a|T|Creature touched|Instantaneous|Whalf|Y|Touch deals 1d8 + 1/level damage (max +5).
Inflict Minor Wounds|Necromancy|V, S|a|T|Creature touched|Instantaneous|Wn|Y|Touch attack, 1 point of damage.
Inflict Moderate Wounds|Necromancy|V, S|a|T|Creature touched|Instantaneous|Whalf|Y|Touch attack, 2d8 + 1/level damage (max +10).
Inflict Serious Wounds|Necromancy|V, S|a|T|Creature touched|Instantaneous|Whalf|Y|Touch attack, 3d8 + 1/level damage (max +15).
Invisibility|Illusion (Glamer)|V, S, M/DF|a|T|You or a creature or object weighing no more than 100 lb./level|1 min./level (D)|Wh|Yh|Subject is invisible for 1 min./level or until it attacks.
Invisibility Purge|Evocation|V, S|a|P|You|1 min./level (D)|N|N|Dispels invisibility within 5 ft./level.
Invisibility Sphere|Illusion (Glamer)|V, S, M|a|P|Area-of-effect 10-ft. radius around you|1 min./level (D)|Wh|Yh|Makes everyone within 10 ft. invisible.
Jump|Transmutation|V, S, M|a|T|Creature touched|1 min./level (D)|Wh|Y|Subject gets bonus on Jump checks.
Keen Edge|Transmutation|V, S|a|C|One weapon or fifty projectiles|10 min./level|Wh|Yh|Doubles normal weapon's threat range.
Knock|Transmutation|V|a|M|One door, box or chest|Instantaneous|N|N|Opens locked or magically sealed door.
Know Direction|Divination|V, S|a|P|You|Instantaneous|N|N|You discern north.
Lesser Confusion|Enchantment (Compulsion) [Mind-Affecting]|V, S, DF|a|C|One living creature|1 round|Wn|Y|One creature is confused for 1 round.
Lesser Restoration|Conjuration (Healing)|V, S|3 rounds|T|Creature touched|Instantaneous|Wh|Yh|Dispels magical ability penalty or repairs 1d4 ability damage.
Levitate|Transmutation|V, S, F|a|P or C|You or one willing creature or one object (total weight up to 100 lb./level)|1 min./level (D)|N|N|Subject moves up and down at your direction.
Light|Evocation [Light]|V, M/DF|a|T|Object touched|10 min./level (D)|N|N|Object shines like a torch.
Lightning Bolt|Evocation [Electricity]|V, S, M|a|120 ft.|120-ft. line|Instantaneous|Rh|Y|Electricity deals 1d6/level damage (max 10d6).
Locate Object|Divination|V, S, F/DF|a|L|Circle, centred on you, with a radius of 400 ft. + 40 ft./level|1 min./level|N|N|Senses direction toward object (specific or type).
Longstrider|Transmutation|V, S, M|a|P|You|1 hour/level (D)|N|N|Your speed increases by 10 ft.
Lullaby|Enchantment (Compulsion) [Mind-Affecting]|V, S|a|M|Living creatures within a 10-ft.-radius burst|Concentration + 1 round/level (D)|Wn|Y|Makes subject drowsy; -5 on Spot and Listen checks, -2 on Will saves against sleep.
Mage Armor|Conjuration (Creation) [Force]|V, S, F|a|T|Creature touched|1 hour/level (D)|Wh|N|Gives subject +4 armour bonus.
Mage Hand|Transmutation|V, S|a|C|One nonmagical, unattended object weighing up to 5 lb.|Concentration|N|N|5-pound telekinesis.
Magic Aura|Illusion (Glamer)|V, S, F|a|T|One touched object weighing up to 5 lb./level|One day/level (D)|N|N|Alters object's magic aura.
Magic Fang|Transmutation|V, S, DF|a|T|Living creature touched|1 min./level|Wh|Yh|One natural weapon of subject creature gets +1 on attack and damage rolls.
Magic Missile|Evocation [Force]|V, S|a|M|Up to five creatures, no two of which can be more than 15 ft. apart|Instantaneous|N|Y|1d4+1 damage; +1 missile per two levels above 1st (max 5).
Magic Mouth|Illusion (Glamer)|V, S, M|a|C|One creature or object|Permanent until discharged|Wn|Y|Speaks once when triggered.
Magic Stone|Transmutation|V, S, DF|a|T|Up to three pebbles touched|30 minutes or until discharged|Wh|Yh|Three stones gain +1 on attack, deal 1d6 +1 damage.
Magic Vestment|Transmutation|V, S, DF|a|T|Armour or shield touched|1 hour/level|Wh|Yh|Armour or shield gains +1 enhancement per four levels.
Magic Weapon|Transmutation|V, S, DF|a|T|Weapon touched|1 min./level|Wh|Yh|Weapon gains +1 bonus.
Major Image|Illusion (Figment)|V, S, F|a|L|Visual figment up to four 10-ft. cubes + one 10-ft. cube/level|Concentration + 3 rounds|Wd|N|As silent image, plus sound, smell and thermal effects.
Make Whole|Transmutation|V, S|a|C|One object of up to 10 cu. ft./level|Instantaneous|Wh|Yh|Repairs an object.
Meld into Stone|Transmutation [Earth]|V, S, DF|a|P|You|10 min./level|N|N|You and your gear merge with stone.
Mending|Transmutation|V, S|a|10 ft.|One object of up to 1 lb.|Instantaneous|Wh|Yh|Makes minor repairs on an object.
Message|Transmutation [Language-Dependent]|V, S, F|a|M|One creature/level|10 min./level|N|N|Whispered conversation at distance.
Minor Image|Illusion (Figment)|V, S, F|a|L|Visual figment up to four 10-ft. cubes + one 10-ft. cube/level|Concentration + 2 rounds|Wd|N|As silent image, plus some sound.
Mirror Image|Illusion (Figment)|V, S|a|P|You|1 min./level (D)|N|N|Creates decoy duplicates of you (1d4 +1 per three levels, max 8).
Misdirection|Illusion (Glamer)|V, S|a|C|One creature or object, up to a 10-ft. cube in size|1 hour/level|N|N|Misleads divinations for one creature or object.
Mount|Conjuration (Summoning)|V, S, M|r|C|One mount|2 hours/level (D)|N|N|Summons a riding horse for 2 hours/level.
Neutralize Poison|Conjuration (Healing)|V, S, M/DF|a|T|Creature or object of up to 1 cu. ft./level touched|10 min./level|Wh|Yh|Immunises subject against poison, detoxifies venom in or on subject.
Nondetection|Abjuration|V, S, M|a|T|Creature or object touched|1 hour/level|Wh|Yh|Hides subject from divination, scrying.
Obscure Object|Abjuration|V, S, M/DF|a|T|One object touched of up to 100 lb./level|8 hours (D)|Wn|Yo|Masks object against scrying.
Obscuring Mist|Conjuration (Creation)|V, S|a|20 ft.|Cloud spreads in 20-ft. radius from you, 20 ft. high|1 min./level|N|N|Fog surrounds you.
Open/Close|Transmutation|V, S, F|a|C|Object weighing up to 30 lb. or portal that can be opened or closed|Instantaneous|Wo|Yo|Opens or closes small or light things.
Owl's Wisdom|Transmutation|V, S, M/DF|a|T|Creature touched|1 min./level|Wh|Y|+4 to Wisdom.
Pass without Trace|Transmutation|V, S, DF|a|T|One creature/level touched|1 hour/level (D)|Wh|Yh|One subject/level leaves no tracks.
Phantom Steed|Conjuration (Creation)|V, S|10 minutes|0 ft.|One quasi-real, horselike creature|1 hour/level (D)|N|N|Magic horse appears for 1 hour/level.
Plant Growth|Transmutation|V, S, DF|a|See text|See text|Instantaneous|N|N|Grows vegetation, improves crops.
Poison|Necromancy|V, S, DF|a|T|Living creature touched|Instantaneous|Fn|Y|Touch deals 1d10 Con damage, repeats in 1 min.
Prayer|Enchantment (Compulsion) [Mind-Affecting]|V, S, DF|a|40 ft.|All allies and foes within a 40-ft.-radius burst centred on you|1 round/level|N|Y|Allies +1 bonus on most rolls, enemies -1 penalty.
Prestidigitation|Universal|V, S|a|10 ft.|See text|1 hour|N|N|Performs minor tricks.
Produce Flame|Evocation [Fire]|V, S|a|0 ft.|Flame in your palm|1 min./level (D)|N|Y|1d6 damage +1/level, touch or thrown.
Protection from Arrows|Abjuration|V, S, F|a|T|Creature touched|1 hour/level or until discharged|Wh|Yh|Subject immune to most ranged attacks (DR 10/magic).
Protection from Energy|Abjuration|V, S, DF|a|T|Creature touched|10 min./level or until discharged|Wh|Y|Absorbs 12 points/level of damage from one kind of energy.
Purify Food and Drink|Transmutation|V, S|a|10 ft.|1 cu. ft./level of contaminated food and water|Instantaneous|Wo|Yo|Purifies 1 cu. ft./level of food or water.
Pyrotechnics|Transmutation|V, S, M|a|L|One fire source, up to a 20-ft. cube|1d4+1 rounds (or after leaving the smoke)|Wn|Y|Turns fire into blinding light or choking smoke.
Quench|Transmutation|V, S, DF|a|M|Area or one fire-based magic item|Instantaneous|N|N|Extinguishes non-magical fires or one magic item.
Rage|Enchantment (Compulsion) [Mind-Affecting]|V, S|a|M|One willing creature/three levels, no two more than 30 ft. apart|Concentration + 1 round/level (D)|N|Y|Gives +2 to Str and Con, +1 on Will saves, -2 to AC.
Ray of Enfeeblement|Necromancy|V, S|a|C|Ray|1 min./level|N|Y|Ray deals 1d6 -1 per two levels Str penalty.
Ray of Exhaustion|Necromancy|V, S, M|a|C|Ray|1 min./level|Fp|Y|Ray makes the subject exhausted.
Ray of Frost|Evocation [Cold]|V, S|a|C|Ray|Instantaneous|N|Y|Ray deals 1d3 cold damage.
Read Magic|Divination|V, S, F|a|P|You|10 min./level|N|N|Read scrolls and spellbooks.
Reduce Animal|Transmutation|V, S|a|T|One willing animal of Small, Medium, Large or Huge size|1 hour/level (D)|N|N|Shrinks one willing animal.
Reduce Person|Transmutation|V, S, M|r|C|One humanoid creature|1 min./level (D)|Fn|Y|Humanoid creature halves in size.
Remove Blindness/Deafness|Conjuration (Healing)|V, S|a|T|Creature touched|Instantaneous|Fnh|Yh|Cures normal or magical conditions.
Remove Curse|Abjuration|V, S|a|T|Creature or item touched|Instantaneous|Wh|Yh|Frees object or person from curse.
Remove Disease|Conjuration (Healing)|V, S|a|T|Creature touched|Instantaneous|Fnh|Yh|Cures all diseases affecting subject.
Remove Fear|Abjuration|V, S|a|C|One creature + one/four levels, no two more than 30 ft. apart|10 minutes|Wh|Yh|Suppresses fear or gives +4 on saves against fear for one subject + one per four levels.
Remove Paralysis|Conjuration (Healing)|V, S|a|C|Up to four creatures, no two of which can be more than 30 ft. apart|Instantaneous|Wh|Yh|Frees one or more creatures from paralysis or slow effect.
Repel Vermin|Abjuration|V, S, DF|a|10 ft.|10-ft.-radius emanation centred on you|10 min./level (D)|N|Y|Insects, spiders and other vermin stay 10 ft. away.
Resist Energy|Abjuration|V, S, DF|a|T|Creature touched|10 min./level|Wh|Yh|Ignores the first 10 (or more) points of damage per attack from one kind of energy.
Resistance|Abjuration|V, S, M/DF|a|T|Creature touched|1 minute|Wh|Yh|Subject gains +1 on saving throws.
Rope Trick|Transmutation|V, S, M|a|T|One touched piece of rope from 5 ft. to 30 ft. long|1 hour/level (D)|N|N|As many as eight creatures hide in an extradimensional space.
Sanctuary|Abjuration|V, S, DF|a|T|Creature touched|1 round/level|Wn|N|Opponents can't attack you, and you can't attack.
Scare|Necromancy [Fear, Mind-Affecting]|V, S, M|a|M|One living creature/three levels, no two more than 30 ft. apart|1 round/level or 1 round|Wp|Y|Panics creatures of less than 6 HD.
Scorching Ray|Evocation [Fire]|V, S|a|C|One or more rays|Instantaneous|N|Y|Ranged touch attack deals 4d6 fire damage, +1 ray per four levels (max 3).
Scrying|Divination (Scrying)|V, S, M/DF, F|1 hour|See text|Magical sensor|1 min./level|Wn|Y|Spies on subject from a distance.
Sculpt Sound|Transmutation|V, S|a|C|One creature or object/level, no two of which can be more than 30 ft. apart|1 hour/level (D)|Wn|Y|Creates new sounds or changes existing ones.
Searing Light|Evocation|V, S|a|M|Ray|Instantaneous|N|Y|Ray deals 1d8/two levels damage, more against undead.
Secret Page|Transmutation|V, S, M|10 minutes|T|Page touched, up to 3 sq. ft. in size|Permanent|N|N|Changes one page to hide its real content.
See Invisibility|Divination|V, S, M|a|P|You|10 min./level (D)|N|N|Reveals invisible creatures or objects.
Sepia Snake Sigil|Conjuration (Creation) [Force]|V, S, M|10 minutes|T|One touched book or written work|Until discharged; held 1d4 days + 1 day/level|Rn|N|Creates a text symbol that immobilises the reader.
Shatter|Evocation [Sonic]|V, S, M/DF|a|C|5-ft.-radius spread; or one solid object or one crystalline creature|Instantaneous|Wno|Y|Sonic vibration damages objects or crystalline creatures.
Shield|Abjuration [Force]|V, S|a|P|You|1 min./level (D)|N|N|Invisible disc gives +4 to AC, blocks magic missiles.
Shield Other|Abjuration|V, S, F|a|C|One creature|1 hour/level (D)|Wh|Yh|You take half of subject's damage.
Shield of Faith|Abjuration|V, S, M|a|T|Creature touched|1 min./level|Wh|Yh|Aura grants +2 or higher deflection bonus.
Shillelagh|Transmutation|V, S, DF|a|T|One touched nonmagical oak club or quarterstaff|1 min./level|Wh|Yh|Cudgel or quarterstaff becomes +1 weapon (1d10 damage) for 1 min./level.
Shocking Grasp|Evocation [Electricity]|V, S|a|T|Creature or object touched|Instantaneous|N|Y|Touch delivers 1d6/level electricity damage (max 5d6).
Shrink Item|Transmutation|V, S|a|T|One touched object of up to 2 cu. ft./level|One day/level|N|N|Object shrinks to one-sixteenth size.
Silence|Illusion (Glamer)|V, S|r|L|20-ft.-radius emanation centred on a creature, object or point in space|1 round/level (D)|Wn|Y|Negates sound in 20-ft. radius.
Silent Image|Illusion (Figment)|V, S, F|a|L|Visual figment up to four 10-ft. cubes + one 10-ft. cube/level|Concentration|Wd|N|Creates minor illusion of your design.
Sleep|Enchantment (Compulsion) [Mind-Affecting]|V, S, M|r|M|One or more living creatures within a 10-ft.-radius burst|1 min./level|Wn|Y|Puts 4 HD of creatures into magical slumber.
Sleet Storm|Conjuration (Creation) [Cold]|V, S, M/DF|a|L|Cylinder (40-ft. radius, 20 ft. high)|1 round/level|N|N|Hampers vision and movement.
Slow|Transmutation|V, S, M|a|C|One creature/level, no two of which can be more than 30 ft. apart|1 round/level|Wn|Y|One subject/level takes only one action/round, -1 to AC, reflex saves and attack rolls.
Snare|Transmutation|V, S, DF|3 rounds|T|Circle of vine, rope or thong, 2 ft. + 2 ft./level across|Until triggered or broken|N|N|Creates a magic booby trap.
Soften Earth and Stone|Transmutation [Earth]|V, S, DF|a|C|10-ft. square/level|Instantaneous|N|N|Turns stone to clay or dirt to sand or mud.
Sound Burst|Evocation [Sonic]|V, S, F/DF|a|C|10-ft.-radius spread|Instantaneous|Fp|Y|Deals 1d8 sonic damage to subjects; may stun them.
Speak with Animals|Divination|V, S|a|P|You|1 min./level|N|N|You can communicate with animals.
Speak with Dead|Necromancy [Language-Dependent]|V, S, DF|10 minutes|10 ft.|One dead creature|1 min./level|Wn|N|Corpse answers one question/two levels.
Speak with Plants|Divination|V, S|a|P|You|1 min./level|N|N|You can talk to normal plants and plant creatures.
Spectral Hand|Necromancy|V, S|a|M|One spectral hand|1 min./level (D)|N|N|Creates disembodied glowing hand to deliver touch attacks.
Spider Climb|Transmutation|V, S, M|a|T|Creature touched|10 min./level|Wh|Yh|Grants ability to walk on walls and ceilings.
Spike Growth|Transmutation|V, S, DF|a|M|One 20-ft. square/level|1 hour/level (D)|Rp|Y|Creatures in area take 1d4 damage, may be slowed.
Spiritual Weapon|Evocation [Force]|V, S, DF|a|M|Magic weapon of force|1 round/level (D)|N|Y|Magic weapon attacks on its own.
Status|Divination|V, S|a|T|One living creature touched per three levels|1 hour/level|Wh|Yh|Monitors condition, position of allies.
Stinking Cloud|Conjuration (Creation)|V, S, M|a|M|Cloud spreads in 20-ft. radius, 20 ft. high|1 round/level|Fn|N|Nauseating vapours, 1 round/level.
Stone Shape|Transmutation [Earth]|V, S, M/DF|a|T|Stone or stone object touched, up to 10 cu. ft. + 1 cu. ft./level|Instantaneous|N|N|Sculpts stone into any shape.
Suggestion|Enchantment (Compulsion) [Language-Dependent, Mind-Affecting]|V, M|a|C|One living creature|1 hour/level or until completed|Wn|Y|Compels subject to follow stated course of action.
Summon Instrument|Conjuration (Summoning)|V, S|r|0 ft.|One summoned handheld musical instrument|1 min./level (D)|N|N|Summons one instrument of the caster's choice.
Summon Monster I|Conjuration (Summoning)|V, S, F/DF|r|C|One summoned creature|1 round/level (D)|N|N|Calls extraplanar creature to fight for you.
Summon Monster II|Conjuration (Summoning)|V, S, F/DF|r|C|One or more summoned creatures|1 round/level (D)|N|N|Calls extraplanar creature to fight for you.
Summon Monster III|Conjuration (Summoning)|V, S, F/DF|r|C|One or more summoned creatures|1 round/level (D)|N|N|Calls extraplanar creature to fight for you.
Summon Nature's Ally I|Conjuration (Summoning)|V, S, DF|r|C|One summoned creature|1 round/level (D)|N|N|Calls creature to fight.
Summon Nature's Ally II|Conjuration (Summoning)|V, S, DF|r|C|One or more summoned creatures|1 round/level (D)|N|N|Calls creature to fight.
Summon Nature's Ally III|Conjuration (Summoning)|V, S, DF|r|C|One or more summoned creatures|1 round/level (D)|N|N|Calls creature to fight.
Summon Swarm|Conjuration (Summoning)|V, S, M/DF|r|C|One swarm of bats, rats or spiders|Concentration + 2 rounds|N|N|Summons swarm of bats, rats or spiders.
Tiny Hut|Evocation [Force]|V, S, M|a|20 ft.|20-ft.-radius sphere centred on your location|2 hours/level (D)|N|N|Creates shelter for ten creatures.
Tongues|Divination|V, M/DF|a|T|Creature touched|10 min./level|Wh|N|Speak any language.
Touch of Fatigue|Necromancy|V, S, M|a|T|Creature touched|1 round/level|Fn|Y|Touch attack fatigues target.
Touch of Idiocy|Enchantment (Compulsion) [Mind-Affecting]|V, S|a|T|Living creature touched|10 min./level|N|Y|Subject takes 1d6 points of Int, Wis and Cha damage.
Tree Shape|Transmutation|V, S, DF|a|P|You|1 hour/level (D)|N|N|You look exactly like a tree for 1 hour/level.
True Strike|Divination|V, F|a|P|You|See text|N|N|+20 on your next attack roll.
Undetectable Alignment|Abjuration|V, S|a|C|One creature or object|24 hours|Wn|Y|Conceals alignment for 24 hours.
Unseen Servant|Conjuration (Creation)|V, S, M|a|C|One invisible, mindless, shapeless servant|1 hour/level|N|N|Invisible force obeys your commands.
Vampiric Touch|Necromancy|V, S|a|T|Living creature touched|Instantaneous/1 hour|N|Y|Touch deals 1d6/two levels damage; caster gains damage as hp.
Ventriloquism|Illusion (Figment)|V, F|a|C|Intelligible sound, usually speech|1 min./level (D)|Wd|N|Throws voice for 1 min./level.
Virtue|Transmutation|V, S, DF|a|T|Creature touched|1 min.|Fnh|Yh|Subject gains 1 temporary hp.
Warp Wood|Transmutation|V, S|a|C|1 Small wooden object/level, all within a 20-ft. radius|Instantaneous|Wno|Yo|Bends wood (shaft, handle, door, plank).
Water Breathing|Transmutation|V, S, M/DF|a|T|Living creatures touched|2 hours/level|Wh|Yh|Subjects can breathe underwater.
Water Walk|Transmutation [Water]|V, S, DF|a|T|One touched creature/level|10 min./level (D)|Wh|Yh|Subject treads on water as if solid.
Web|Conjuration (Creation)|V, S, M|a|M|Webs in a 20-ft.-radius spread|10 min./level (D)|Rn|N|Fills 20-ft.-radius spread with sticky spiderwebs.
Whispering Wind|Transmutation [Air]|V, S|a|1 mile/level|10-ft.-radius spread|No more than 1 hour/level or until discharged|N|N|Sends a short message one mile/level.
Wind Wall|Evocation [Air]|V, S, M/DF|a|M|Wall up to 10 ft./level long and 5 ft./level high|1 round/level|N|Y|Deflects arrows, smaller creatures and gases.
Wood Shape|Transmutation|V, S, DF|a|T|One touched piece of wood no larger than 10 cu. ft. + 1 cu. ft./level|Instantaneous|Wno|Yo|Rearranges wooden objects to suit you.
Zone of Truth|Enchantment (Compulsion) [Mind-Affecting]|V, S, DF|a|C|20-ft.-radius emanation|1 min./level|Wn|Y|Subjects within range cannot lie.
"""

ALIGNED = [
    ("Protection from %s", "Abjuration [%s]", "V, S, M/DF", "a", "T", "Creature touched", "1 min./level (D)", "Wh",
     "N", "+2 to AC and saves against %s creatures, and counters mind control."),
    ("Detect %s", "Divination", "V, S, DF", "a", "60 ft.", "Cone-shaped emanation",
     "Concentration, up to 10 min./level (D)", "N", "N", "Reveals %s creatures, spells or objects."),
    ("Magic Circle against %s", "Abjuration [%s]", "V, S, M/DF", "a", "T", "10-ft.-radius emanation from touched creature",
     "10 min./level", "Wh", "N", "As protection from %s, but 10-ft. radius and 10 min./level."),
]
OPPOSED = {"Chaos": "Lawful", "Evil": "Good", "Good": "Evil", "Law": "Chaotic"}
ADJECTIVE = {"Chaos": "chaotic", "Evil": "evil", "Good": "good", "Law": "lawful"}


def details():
    result = {}
    for line in TEXT.strip().splitlines():
        parts = line.split("|")
        assert len(parts) == 10, line
        result[parts[0]] = parts[1:]
    for name, school, comp, time, rng, target, duration, save, sr, desc in ALIGNED:
        for align in ("Chaos", "Evil", "Good", "Law"):
            school_text = school % OPPOSED[align] if "%s" in school else school
            text = desc % (ADJECTIVE[align] if "against" in desc or "Reveals" in desc else align.lower())
            result[name % align] = [school_text, comp, time, rng, target, duration, save, sr, text]
    return result
